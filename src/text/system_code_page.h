#pragma once

#include <QString>

namespace gridora::text {

// Repairs UTF-8 that was read as the system's ANSI code page (Windows-1251): the text is written in that
// code page and the bytes are read again as UTF-8, so "Рџ" becomes "П". When the text holds a character
// the code page lacks, or the re-read brings replacement characters the text did not have (the text was
// correct already), the text is returned as it is: the repair never loses a character.
QString rereadThroughSystemCodePage(const QString& text);

} // namespace gridora::text
