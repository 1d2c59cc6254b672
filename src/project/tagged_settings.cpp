#include "project/tagged_settings.h"

#include "app/safe_save.h"
#include "app/system_error_text.h"
#include "text/utf8_lossless.h"

#include <QFile>

namespace gridora::project {

namespace {
const QByteArray kBom("\xEF\xBB\xBF", 3);
}

std::optional<QString> findTaggedValue(const QString& text, const QString& tag) {
    const QString open = u'<' + tag + u'>';
    const QString close = QStringLiteral("</") + tag + u'>';
    const qsizetype openAt = text.indexOf(open);
    if (openAt < 0)
        return std::nullopt;
    const qsizetype closeAt = text.indexOf(close);
    const qsizetype valueAt = openAt + open.size();
    if (closeAt < valueAt)
        return std::nullopt;
    return text.mid(valueAt, closeAt - valueAt);
}

QString findTagMarker(QStringView value, const QSet<QString>& tags) {
    for (qsizetype open = value.indexOf(u'<'); open >= 0; open = value.indexOf(u'<', open + 1)) {
        const qsizetype nameAt = open + 1 < value.size() && value[open + 1] == u'/' ? open + 2 : open + 1;
        const qsizetype close = value.indexOf(u'>', nameAt);
        if (close < 0)
            return {};
        const QStringView name = value.sliced(nameAt, close - nameAt);
        if (!name.isEmpty() && tags.contains(name.toString()))
            return value.sliced(open, close + 1 - open).toString();
    }
    return {};
}

void TaggedTextWriter::add(const QString& tag, const QString& value) {
    text_ += u'<' + tag + u'>' + value + QStringLiteral("</") + tag + QStringLiteral(">\r\n");
}

QByteArray encodeSettingsFile(const QString& text) {
    QByteArray bytes = kBom;
    text::appendUtf8Lossless(bytes, text);
    return bytes;
}

QString decodeSettingsFile(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith(kBom))
        view = view.sliced(kBom.size());
    return text::fromUtf8Lossless(view);
}

bool writeSettingsFile(const QString& path, const QString& text, QString* error) {
    return app::saveFileSafely(path, encodeSettingsFile(text), error);
}

std::optional<QString> readSettingsFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = app::fileErrorText(file, app::FileAccess::Reading);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = app::fileErrorText(file, app::FileAccess::Reading);
        return std::nullopt;
    }
    return decodeSettingsFile(bytes);
}

} // namespace gridora::project
