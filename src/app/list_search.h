#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// More list helpers of the tool windows (beside app/tool_texts.h): the words of a text, the caption of a
// list search, one line of a text, and the test for an entry of a separated list.
namespace gridora::app {

// "Найдено: " + count, the caption every search of a list reports.
QString foundCaption(int count);

// The words of Str in order of appearance (repeats kept), lower-cased: maximal runs of letters; digits
// and every other character separate words.
QStringList GETWordsFromStrToSL(const QString& Str);

struct TextSpan {
    int start = 0;
    int length = 0;
};

// The span of line LineIndex (from 0) of a text whose lines end in CR LF, without its line break and at
// least one character long; nothing when the text has no such line.
std::optional<TextSpan> SelectSELine(const QString& text, int LineIndex);

// Whether one of the pieces of Where cut at SepValue, trimmed, equals What exactly (case-sensitive;
// What is not trimmed). False when SepValue or Where is empty.
bool IsSeparatedEntryHere(QStringView What, QStringView Where, QStringView SepValue);

} // namespace gridora::app
