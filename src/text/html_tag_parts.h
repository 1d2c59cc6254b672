#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// The index of the ">" that ends the tag whose "<" is at index lt: the next ">" with no "<" before it and
// at most maxTagText characters of tag text in between; -1 when the "<" does not start a tag.
qsizetype findTagEnd(QStringView str, qsizetype lt, qsizetype maxTagText);

// A tag text prepared once for several word tests: lower-cased, line breaks as spaces, optionally without
// "/", and a copy without its quoted attribute values.
class TagWords {
public:
    TagWords(QStringView tag, bool removeSlashes);
    // True when the word (already lower-cased and trimmed) stands between spaces or the ends of the tag
    // text, outside quoted values.
    bool contains(QStringView word) const;

private:
    const QString& unquoted() const;

    QString padded_;
    bool hasQuote_ = false;
    mutable QString unquoted_; // made on first need
};

// True when the tag text, lower-cased, without "/" and with line breaks as spaces, contains the word VALUE
// delimited by spaces or the ends, outside quoted attribute values.
bool CheckTag(QStringView Tag, QStringView VALUE);
// The same with "/" kept, so "/p" matches closing paragraph tags only.
bool CheckTagVithSlash(QStringView Tag, QStringView VALUE);

// The value of the attribute AttrName (letter case ignored) in a tag text, or "".
QString GETTagAttr(QStringView Str, QStringView AttrName);

// The attribute name that ends before the "=" at index EqualSignPos.
QString GETBeforeEqualSignTagParamName(QStringView Str, qsizetype EqualSignPos);

// The attribute value after the "=" at index EqualSignPos: a quoted value without its quotes, or the text
// up to the next blank character.
QString GETAfterEqualSignTagParamValue(QStringView Str, qsizetype EqualSignPos);

// The index of the ">" of the first closing tag of TagName at or after StartPos, or -1.
qsizetype GETClosingTagEndPosInStr(QStringView Str, QStringView TagName, qsizetype StartPos);

} // namespace gridora::text
