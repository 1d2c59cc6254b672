#pragma once

#include "app/grid.h"

#include <QList>
#include <QString>
#include <QUrl>

// The text tests and addresses behind the cell hooks: what counts as a web address, an image address or
// a local file, and the search pages opened for a cell.
namespace gridora::app {

// The text, trimmed and lower-cased, begins with "http://" or "https://".
bool IsURL(QStringView URL);
// A web address whose first ".jpg", ".jpeg", ".png" or ".webp" (tried in this order, each at its first
// occurrence) is not directly followed by a letter.
bool IsIMGURL(QStringView URL);

// How local paths are written: with a drive letter and "\" (Windows) or from "/" (the other systems).
enum class PathStyle { Windows, Posix };
#ifdef Q_OS_WIN
constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// A drive path ("C:\...", also written with "/"), a "file:" address, or, on the other systems, an
// absolute "/" path; more than 4 characters.
bool IsAbsoluteLocalFile(QStringView Str, PathStyle style = kNativePathStyle);
// The folder text trimmed and ending with one separator; on Windows every "/" becomes "\".
QString MakeLocalFolderPrefix(QStringView Str, PathStyle style = kNativePathStyle);
// The first line of the trimmed text, trimmed.
QString PrepareStrForQuery(QStringView Str);

// The image search engines of the image search window.
enum class ImageSearchEngine { Google, Yandex };
inline const QString kWebSearchHost = QStringLiteral("https://www.google.com");
inline const QString kYandexHost = QStringLiteral("https://yandex.ru");
// The image search page for a text, the text percent-encoded as UTF-8.
QUrl imageSearchUrl(ImageSearchEngine engine, QStringView text);
// The web search page for a text, percent-encoded as UTF-8.
QUrl webSearchUrl(QStringView query);
// The local file a text names: the path of an absolute path or a "file:" address (see IsAbsoluteLocalFile),
// empty for any other text.
QString localPathOf(QStringView entry);
// The file's own address when it exists, else its folder's when that exists, else an empty address.
QUrl localFileOrFolder(const QString& path);
// The pages "Открыть содержимое ячейки в браузере" opens for a cell's text: the address itself, a local
// file (or its folder when the file is missing; nothing when both are), a web search for a plain text's
// first line, or, for a comma-separated list, each of its first five non-blank entries (each as above).
// Empty for a blank cell.
QList<QUrl> cellBrowserPages(QStringView cellText);
constexpr int kMaxCellPagesOpened = 5;

// The image search window's caption: "ZevudEdezove (column/row/images taken)".
QString imageSearchCaption(int column, int row, int imagesTaken);

// What the image search window keeps of the cell it works on, read and written by the cell hooks.
struct ImageSearchState {
    int columnField = 0;      // the window's column field: 0 follows the given column
    bool canSetColumn = true; // the column field was not set yet; the first hand-over sets it
    ImageSearchEngine engine = ImageSearchEngine::Google;
    int currentColumn = 0; // the cell whose images are looked for
    int currentRow = 0;
    int imagesTaken = 0;
};

// Loads the image search for cell (X, Y): the search page for the cell's trimmed text, or an empty
// address when nothing is to be loaded (a blank cell, or a column other than the window's own). Records
// the cell in the state.
QUrl OpenZevudEdezoveURL(ImageSearchState& state, const Grid& grid, int X, int Y);
// F1 with the image search shown: the current cell's column becomes the window's column and its search
// is loaded; nothing for a cell outside the data or a blank one.
QUrl imageSearchForCurrentCell(ImageSearchState& state, const Grid& grid, int x, int y);

} // namespace gridora::app
