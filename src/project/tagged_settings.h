#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The tagged settings format of the project, project cache and options files: items "<TAG>value</TAG>"
// one after another, each followed by CR LF, in UTF-8 with a byte-order mark. Values are raw (no
// escaping), may span lines, and only the first occurrence of a tag counts.
namespace gridora::project {

// The value of `tag` in `text`: the text between the first "<TAG>" and the first "</TAG>" (searched
// from the start of the text). None when the opening tag is missing or the closing tag does not
// follow it.
std::optional<QString> findTaggedValue(const QString& text, const QString& tag);

// The first marker "<TAG>" or "</TAG>" in `value` whose TAG is one of `tags`, or an empty text. A value
// holding one cannot be stored in a file with that tag: the reader would end or find the item there.
QString findTagMarker(QStringView value, const QSet<QString>& tags);

// How a settings file's text is made up, read item by item from its start: what a file the program
// wrote holds (items one after another, line breaks between them) and what a file cut short, damaged or
// of another kind holds besides.
struct TaggedTextShape {
    int knownItems = 0;     // complete items whose tag is one of the file's
    QSet<QString> tags;     // the tags of those items
    QStringList unclosed;   // known tags whose item has no closing tag: the text ends or breaks inside it
    bool strayText = false; // text outside the items, or an item of an unknown tag left open
};
TaggedTextShape inspectTaggedText(QStringView text, const QSet<QString>& knownTags);

// Collects items in the order they are added.
class TaggedTextWriter {
public:
    void add(const QString& tag, const QString& value);
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The file's bytes: byte-order mark and UTF-8 (lone surrogates kept, so nothing is lost on a round trip).
QByteArray encodeSettingsFile(const QString& text);
// Skips a byte-order mark when there is one; a file without one is UTF-8 as well.
QString decodeSettingsFile(const QByteArray& bytes);

// Writes through the program's safe save, so a failed write leaves the old file whole. On failure returns
// false and puts the reason into `error`.
bool writeSettingsFile(const QString& path, const QString& text, QString* error = nullptr);
// None when the file cannot be read; `error` then holds the system's description.
std::optional<QString> readSettingsFile(const QString& path, QString* error = nullptr);

} // namespace gridora::project
