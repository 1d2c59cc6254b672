#pragma once

#include <QList>
#include <QString>

// "[CREATEARRAY]" and "[PASTEARRAYMATCHINGKEYS]": elements of a text (from an element start text through
// the next element end text) are collected with their keys by one rule line and pasted by key into the
// elements of a later text state by another line of the same run. Rule line blocks:
// "[ELEMENTGRAN]start(*)end[/ELEMENTGRAN]", "[KEYGRAN]start(*)end[/KEYGRAN]" and, for pasting,
// "[TEMPLATE]...{TEXTTOPASTE}...{ELEMENT}...[/TEMPLATE]"; "{br}" is CR LF and "{sep}" is "|" in all of them.
namespace gridora::rules {

// One collected element: its text as found (boundaries included) and its key as found.
struct ElementArrayEntry {
    QString text;
    QString key;
};
// The element array of one run of the rule engine, in text order. It is kept as a list rather than as a
// marked-up text, so that element texts holding the markers cannot break it.
using ElementsArrayDATA = QList<ElementArrayEntry>;

// The elements of Str with their keys; empty when the element texts are not given or nothing is found.
ElementsArrayDATA CreateElementsArrayDATAStrForReplFUNction(const QString& Str, const QString& ParamStr);

// Str with every element whose key (trimmed, letter case ignored) matches stored elements replaced by the
// template, applied once per matching stored element in array order. PasteMode is always 1.
QString PasteElementsArrayDATAStrForReplFUNction(const QString& Str, const QString& ParamStr,
                                                 const ElementsArrayDATA& DATAStr, int PasteMode = 1);

// The element array as the marked-up text ("[ARRAYDATAELEMENT][ELEMENTTEXT]...[/ELEMENTTEXT][KEYVALUE]...
// [/KEYVALUE][/ARRAYDATAELEMENT]" per element), for showing it.
QString elementsArrayDATAToText(const ElementsArrayDATA& Elements);

} // namespace gridora::rules
