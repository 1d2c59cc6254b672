#pragma once

#include <QString>

// The boundary matcher of rule lines whose find part holds "{skip}" or "{get}": fixed texts with gaps
// between them; "{skip}" gaps are replaced away, a "{get}" gap is extracted. Every function is pure; the
// out arguments get the rule's skip-value list (see skip_value_list.h) and its get value.
namespace gridora::rules {

// Forward matcher. once: replace the first match only; GreedyMode false: a gap between two boundaries
// holds at least one character.
QString StringReplaceWithSkipGET(const QString& str, const QString& firstparam, const QString& secondparam,
                                 bool ignorecase, bool once, bool GreedyMode, QString& PrevSkipVALUEOut,
                                 QString& PrevGETVALUEOut);

// The same searching from the end of the text ("[REV]"); the find part is still read from the left, so its
// first boundary is the rightmost one in the text.
QString StringReplaceWithSkipGETRevMode(const QString& str, const QString& firstparam,
                                        const QString& secondparam, bool ignorecase, bool once,
                                        bool GreedyMode, QString& PrevSkipVALUEOut, QString& PrevGETVALUEOut);

// The find part with adjacent operators merged; a "{get}" touching a "{skip}" is lost.
QString DelSkipGETChain(const QString& Str);

// Find part "prefix{skip}": the text from the last occurrence of the prefix to the end is replaced by
// secondparam (its "{skip}" standing for the text after the prefix).
QString StringReplaceWithSkipRev(const QString& Str, const QString& firstparam, const QString& secondparam,
                                 bool ignorecase, QString& PrevSkipVALUEOut);

// Find part "prefix{get}": secondparam with "{get}" standing for the text after the last occurrence of the
// prefix; "" when the prefix is missing or secondparam holds no "{get}".
QString StringReplaceWithGETRev(const QString& Str, const QString& firstparam, const QString& secondparam,
                                bool ignorecase, QString& PrevGETVALUEOut);

} // namespace gridora::rules
