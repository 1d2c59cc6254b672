#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// Line tools: the text is split at CR LF, lone CR or lone LF and joined again with CR LF after every
// line; an empty text stays empty.

// Every line without its leading blank characters.
QString delprobelsonstartstrings(QStringView str);
// Every line without its trailing blank characters.
QString delprobelsonendstrings(QStringView str);
// Without the lines made only of spaces, CR, LF and tabs (empty lines included); a no-break space counts
// as content.
QString delstrall(QStringView str);

// Every line trimmed of blank characters at both ends, then the empty lines dropped: the same as
// delstrall(delprobelsonendstrings(delprobelsonstartstrings(str))) in one pass.
QString trimLinesDropEmpty(QStringView str);

} // namespace gridora::text
