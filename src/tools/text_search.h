#pragma once

#include <QString>

namespace gridora::app {
class Notifier;
}

namespace gridora::tools {

// A selection in a text: start and length in UTF-16 units from 0.
struct TextSelection {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextSelection&) const = default;
};

inline const QString kSearchFromStartQuestion = QStringLiteral("Произвести поиск от начала текста?");

// The find of the text panes: the selection after looking for `subStrToFind` ("{br}" standing for a
// line break) in `text`, from just after `current` when `findNext`, else from the start. When nothing
// follows but the text holds the search text earlier, the notifier asks whether to search from the
// start. Without a hit the selection collapses to its start.
TextSelection findNextInText(const QString& text, TextSelection current, const QString& subStrToFind,
                             bool findNext, bool ignoreCase, app::Notifier& notifier);

// True when `regexp` is a regular-expression key ("re:" after blanks only) and the expression after the
// first "re:" matches `str`; an expression that does not compile gives false.
bool checkentrywithregexp(const QString& str, const QString& regexp);

} // namespace gridora::tools
