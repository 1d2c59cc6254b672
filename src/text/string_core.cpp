#include "text/string_core.h"

namespace gridora::text {

bool IsBlankChar(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\r' || u == u'\n' || u == u'\t' || u == 0x00A0;
}

QString ClearStringTails(const QString& str) {
    qsizetype begin = 0;
    qsizetype end = str.size();
    while (begin < end && IsBlankChar(str[begin]))
        ++begin;
    while (end > begin && IsBlankChar(str[end - 1]))
        --end;
    if (begin == 0 && end == str.size())
        return str;
    return str.mid(begin, end - begin);
}

QString RemoveAllLineBreaksFeeds(const QString& str) {
    QString out = str;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QString LowerCaseUnits(QStringView str) {
    QString out(str.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < str.size(); ++i)
        d[i] = str[i].toLower();
    return out;
}

} // namespace gridora::text
