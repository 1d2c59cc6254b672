#pragma once

#include <QString>
#include <QStringView>

// File extensions of downloaded files and image addresses. None keeps state; any thread may call them.

namespace gridora::web {

// True for the 47 known file types; only texts of 3 or 4 characters pass (any case).
bool IsItFileExtension(QStringView Str);

// The lower-cased extension of a path ("/" or "\" between folders) when IsItFileExtension accepts it;
// an empty text for a path ending in a separator, a name without a dot or an unknown extension.
QString GETEXTFromFilePath(QStringView Str);

// Lower-cased and trimmed, one leading "." removed; the text when it has at most 5 characters, all a-z
// or 0-9, else an empty text.
QString NormaliseFExtension(QStringView ext);

// jpg (jpeg), png, gif, tiff, bmp and webp after NormaliseFExtension.
bool IsItImageExtension(QStringView ext);

// The image extension of an address (jpg, jpeg, png, tiff, gif, bmp, webp), lower-cased, looked for
// at the end of the address and, failing that, before its first "?". With CutMode the address up to
// that extension's dot instead (the trimmed address when none is found; the text before "?" when the
// extension stood there).
QString GETIMGExtFromURL(QStringView URLStr, bool CutMode);

} // namespace gridora::web
