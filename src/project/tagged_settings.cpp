/*
 * Reads, checks and writes text made of "<TAG>value</TAG>" items, and moves it between memory and
 * disk. On the way out, the writer joins items into one text, which is encoded and saved; on the
 * way in, the bytes are read, stripped of their mark and decoded before values are looked up by
 * tag. Since values are not escaped, a separate search finds markers inside a value that would
 * confuse a later reading, and a scan reports whether a whole text is well formed. The functions
 * share no changing state.
 */
#include "project/tagged_settings.h"

#include "app/safe_save.h"
#include "app/system_error_text.h"
#include "text/utf8_lossless.h"

#include <QFile>
#include <utility>

namespace gridora::project {

namespace {
// Built during static initialisation, so the encode and decode functions must not be called from
// the initialisers of static objects in other source files.
const QByteArray kBom("\xEF\xBB\xBF", 3);
}

// For "<A>5</A>" the value starts at 3 and the closing tag is at 4, giving "5". In "<A></A>" both
// are 3, which gives an empty value and not nullopt, so callers can tell an empty item from a
// missing one.
std::optional<QString> findTaggedValue(const QString& text, const QString& tag) {
    const QString open = u'<' + tag + u'>';
    const QString close = QStringLiteral("</") + tag + u'>';
    const qsizetype openAt = text.indexOf(open);
    if (openAt < 0)
        return std::nullopt;
    const qsizetype closeAt = text.indexOf(close);
    const qsizetype valueAt = openAt + open.size();
    // Also covers a missing closing tag, since -1 is below any value position.
    if (closeAt < valueAt)
        return std::nullopt;
    return text.mid(valueAt, closeAt - valueAt);
}

// After a miss the search moves on by one "<" only, so overlapping candidates are tried: in "<<A>"
// the first yields the name "<A", the second yields "A".
QString findTagMarker(QStringView value, const QSet<QString>& tags) {
    for (qsizetype open = value.indexOf(u'<'); open >= 0; open = value.indexOf(u'<', open + 1)) {
        const qsizetype nameAt = open + 1 < value.size() && value[open + 1] == u'/' ? open + 2 : open + 1;
        // With no ">" left, no later "<" can form a marker either, so the search ends here.
        const qsizetype close = value.indexOf(u'>', nameAt);
        if (close < 0)
            return {};
        const QStringView name = value.sliced(nameAt, close - nameAt);
        if (!name.isEmpty() && tags.contains(name.toString()))
            return value.sliced(open, close + 1 - open).toString();
    }
    return {};
}

namespace {

// U+FEFF counts as blank so that a byte-order mark left in the text is not reported as stray.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0xFEFF);
}

bool isTagChar(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The name of a marker "<NAME>" (or "</NAME>" with `closing`) at `at`, and the position after it; an
// empty name when there is none.
std::pair<QStringView, qsizetype> markerAt(QStringView text, qsizetype at, bool closing) {
    // The caller has already seen "<", or "</" when closing, at this position. For "</A>" at 0 the
    // name starts at 2 and the returned position is 4. The name is a view into the text and lives
    // only as long as it does.
    qsizetype i = at + (closing ? 2 : 1);
    const qsizetype nameAt = i;
    while (i < text.size() && isTagChar(text[i]))
        ++i;
    if (i == nameAt || i >= text.size() || text[i] != u'>')
        return {};
    return {text.sliced(nameAt, i - nameAt), i + 1};
}

} // namespace

// Walks the text once, and every branch moves the position forward, so it ends on any input. Known
// tags are tested before unknown ones, so a known item inside an unknown item's value is still
// counted.
TaggedTextShape inspectTaggedText(QStringView text, const QSet<QString>& knownTags) {
    TaggedTextShape shape;
    QString openUnknown; // an item of a tag the program does not know: what follows is its value
    qsizetype at = 0;
    const qsizetype n = text.size();
    while (at < n) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        if (text[at] == u'<') {
            const bool closing = at + 1 < n && text[at + 1] == u'/';
            const auto [name, after] = markerAt(text, at, closing);
            if (!name.isEmpty() && !closing && knownTags.contains(name.toString())) {
                const QString tag = name.toString();
                // Searched from behind the opening tag, and everything up to the closing tag is
                // skipped as raw value, whatever markers it holds.
                const qsizetype close = text.indexOf(QString(QStringLiteral("</") + tag + u'>'), after);
                if (close < 0) {
                    shape.unclosed.append(tag);
                    // Goes on right behind the opening tag, so complete items after the broken one
                    // are still found; its leftover value then counts as stray text.
                    at = after;
                } else {
                    ++shape.knownItems;
                    shape.tags.insert(tag);
                    // The 3 stands for "</" and ">": in "<A>5</A>" the closing tag is at 4, so the
                    // scan goes on at 4 + 1 + 3 = 8.
                    at = close + tag.size() + 3;
                }
                continue;
            }
            if (!name.isEmpty() && !closing && openUnknown.isEmpty()) {
                openUnknown = name.toString();
                at = after;
                continue;
            }
            if (!name.isEmpty() && closing && name == openUnknown) {
                openUnknown.clear();
                at = after;
                continue;
            }
        }
        if (openUnknown.isEmpty())
            shape.strayText = true;
        // Starting at the next character ensures progress even when the current one is a "<" that
        // opens no marker.
        const qsizetype next = text.indexOf(u'<', at + 1);
        at = next < 0 ? n : next;
    }
    if (!openUnknown.isEmpty())
        shape.strayText = true;
    return shape;
}

// The value goes in unchecked; callers must first rule out markers of the file's tags, for
// instance with findTagMarker.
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
    // readAll returns what it got before an error, so without this check a partly read file would
    // pass for a whole one.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = app::fileErrorText(file, app::FileAccess::Reading);
        return std::nullopt;
    }
    return decodeSettingsFile(bytes);
}

} // namespace gridora::project
