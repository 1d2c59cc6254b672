#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The list helpers of the tool windows: splitting a separated text into list entries, picking the list
// entries that contain a typed text or share a word with a chosen entry, finding one line of a text, and
// handling separated lists of entries inside a text. They work on plain texts and lists, so the windows
// only copy the answer into their list boxes (see app/ui/list_widgets.h).
namespace gridora::app {

// "Найдено: " + count, the caption every search of a list reports.
QString foundCaption(int count);

// Splits Str at every occurrence of Separator into list entries: a separator other than a single space
// is trimmed and "{br}" in it stands for a line break; each line is trimmed and loses one final ";" or ","
// and non-empty lines become entries. Returns the first entry; with an empty separator it returns Str
// trimmed and lists nothing.
QString GetFirstAndSplitToLB(const QString& Str, const QString& Separator, QStringList& entries);

// The words of Str in order of appearance (repeats kept), lower-cased: maximal runs of letters; digits
// and every other character separate words.
QStringList GETWordsFromStrToSL(const QString& Str);

// The indices of the entries whose own words include at least one word of `chosen`.
QList<int> entriesSharingWord(const QString& chosen, const QStringList& entries);

// The indices of the entries whose lower-cased text contains Str lower-cased and trimmed; none when that
// is empty.
QList<int> entriesContaining(const QString& Str, const QStringList& entries);

struct TextSpan {
    int start = 0;
    int length = 0;
};

// The span of line LineIndex (from 0) of a text whose lines end in CR LF, without its line break and at
// least one character long; nothing when the text has no such line.
std::optional<TextSpan> SelectSELine(const QString& text, int LineIndex);

// The separated list Str without entry EntryIndex (from 0, counting the trimmed non-empty entries), the
// rest joined by ","; Str itself when Sep is empty or the index is not an entry's.
QString DeleteEntryByIndex(const QString& Str, int EntryIndex, const QString& Sep);

// Whether one of the pieces of Where cut at SepValue, trimmed, equals What exactly (case-sensitive;
// What is not trimmed). False when SepValue or Where is empty.
bool IsSeparatedEntryHere(QStringView What, QStringView Where, QStringView SepValue);

} // namespace gridora::app
