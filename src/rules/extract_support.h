#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Small helpers shared by the extraction operators (main content, JSON, element arrays).
// Positions are 0-based; -1 means "not found".
namespace gridora::rules::detail {

// The first occurrence of what at or after from; -1 when none or when what is empty.
qsizetype findExact(QStringView str, QStringView what, qsizetype from = 0);

// "{br}" as CR LF and "{sep}" as "|", in any letter case.
QString expandLineMarkers(const QString& str);

// A whole number read from the trimmed text; 0 when the text is no whole number. Negative counts are
// meaningless for occurrence counts and read as 0 as well.
int readCount(QStringView str);

// A template split at every occurrence of a marker, so that it can be filled into an output builder without
// building the filled template first.
class TemplateParts {
public:
    TemplateParts(QStringView templ, QStringView marker);
    // Appends the template with every marker replaced by value.
    void appendFilled(QString& out, QStringView value) const;

private:
    QList<QString> pieces_;
};

} // namespace gridora::rules::detail
