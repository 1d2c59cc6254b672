#pragma once

// One item of a settings file (options, project) as the file holds it, for tests that read items in.
#include <QString>

inline QString settingsItemText(const QString& tag, const QString& value) {
    return QStringLiteral("<") + tag + QStringLiteral(">") + value + QStringLiteral("</") + tag +
           QStringLiteral(">\r\n");
}
