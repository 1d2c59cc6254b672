#pragma once

#include <QString>

namespace gridora::rules {

// Replaces whole words through the pairs of a "[WORDMODE]" block in one pass. WordModeRules is the
// block's header line: after "[WORDMODE]" it lists the word characters ("{LETTERS}", "{ENGLETTERS}",
// "{RUSLETTERS}", "{NUMBERS}" and single characters), "{LETTERS}{NUMBERS}" when empty. ReplaceRules
// holds the block's lines. Words compare ignoring case; the first pair of a word wins.
QString WordModeReplace(const QString& Str, const QString& WordModeRules, const QString& ReplaceRules);

} // namespace gridora::rules
