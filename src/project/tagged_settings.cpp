#include "project/tagged_settings.h"

#include "app/safe_save.h"
#include "text/utf8_lossless.h"

#include <QFile>

namespace gridora::project {

namespace {
const QByteArray kBom("\xEF\xBB\xBF", 3);
}

QString NormalizeLineBreaks(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 32 + 2);
    const qsizetype n = text.size();
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        out.append(QStringView(text).mid(lineStart, i - lineStart));
        out.append(QStringLiteral("\r\n"));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < n) {
        out.append(QStringView(text).mid(lineStart));
        out.append(QStringLiteral("\r\n"));
    }
    return out;
}

std::optional<QString> FindTaggedValue(const QString& text, const QString& tag) {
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

QString FindTagMarker(QStringView value, const QSet<QString>& tags) {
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

QByteArray EncodeSettingsFile(const QString& text) {
    QByteArray bytes = kBom;
    text::appendUtf8Lossless(bytes, text);
    return bytes;
}

QString DecodeSettingsFile(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith(kBom))
        view = view.sliced(kBom.size());
    return text::fromUtf8Lossless(view);
}

bool WriteSettingsFile(const QString& path, const QString& text, QString* error) {
    return app::saveFileSafely(path, EncodeSettingsFile(text), error);
}

std::optional<QString> ReadSettingsFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return DecodeSettingsFile(bytes);
}

} // namespace gridora::project
