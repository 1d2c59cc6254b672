#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// Makes a URL fetchable: with CutGrilledPart the text from the first "#" on is dropped; a fixed set of
// non-ASCII letters and typographic signs (Cyrillic, German and French letters, Greek, dashes, quotes,
// "€", "№", "×", "…") is percent-encoded as UTF-8, and every space as "%20". Everything else is kept.
QString URLEncodeToParsing(QStringView str, bool CutGrilledPart = true);

// A query value in Windows-1251 percent codes: Russian and Ukrainian letters as their code-page byte,
// the space as "+" or "%20", and ( ) + & / \ [ ] = ? # " ' % $ as their ASCII codes.
QString QueryEncode(QStringView Str, bool SpaceAsPlus);

// urlParameterEncode with every space written as "+".
QString URLEncodeWidePlus(QStringView Str);

// Decodes the percent codes of a fixed table (Russian letters, і, І, Ä, ä, Ö, ö, Ü, ü, "№", "—", CR LF,
// CR, ASCII punctuation); the longest code wins and decoded text is not decoded again.
QString URLDecodeToPARSING(QStringView Str);

} // namespace gridora::text
