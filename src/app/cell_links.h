#pragma once

#include "app/grid.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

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
// A folder in which relative references of cells are looked for. A reference that begins with `prefix`
// names the file `folder` + the rest (the image download window writes its prefix, "images/" by default,
// before the names of the files it saves in its folder); any reference also names `folder` + itself.
struct ReferenceFolder {
    QString folder; // ends in "/"
    QString prefix;
    // Where the references of one row start, relative to `folder` and ending in "/"; empty: at `folder`.
    // The image download with a folders column and a per-folder limit writes "CHajniki/n1.jpg" for the file
    // it saved in "Posuda/CHajniki/": that row's references start in "Posuda/".
    QString rowStart = {};
    // The image download's folder: its references may have been written under settings other than today's.
    // A reference of one folder and a name ("CHajniki/n1.jpg", what a per-folder limit writes) names the
    // one file of that folder name and file name anywhere below `folder`, or in a numbered sibling of
    // `folder` itself ("Images_2/p3.jpg"); several such files name none, unless one of them is where
    // `rowStart` says the row's references start. Any other reference names `folder` + itself only.
    bool writtenBelow = false;
};

// The sub-folders of folders, listed once for a run of many readings (a renaming, the viewer's list, a
// gallery page) and asked many times. Links are not followed; a listing stops at kMaxListedFolders.
class FolderListings {
public:
    static constexpr int kMaxListedFolders = 100000;
    // The folders below `root` (ending in "/") named `name`, relative to `root` and ending in "/".
    QStringList foldersNamed(const QString& root, const QString& name);

private:
    QHash<QString, QHash<QString, QStringList>> listed_; // root -> folder name -> folders of that name
};

// What a relative reference names in one folder.
struct ReferenceMatch {
    enum class Kind { None, Found, Several };
    Kind kind = Kind::None;
    QString path;             // Found: the place, joined (not cleaned)
    QStringList candidates;   // Several: the places it may name
    bool afterPrefix = false; // Found or Several: read after the folder's prefix (not as written)
};
// "Images" or "Images_" and digits: the folder `own` itself, or a numbered sibling the per-folder limit of
// the image download made beside it.
bool isNumberedSibling(const QString& name, const QString& own);
// Whether something is at a place; the readers' default asks the file system (a file or a folder) about the
// place with its ".." steps taken as text.
using PlaceExists = std::function<bool(const QString& place)>;
// The one reading of relative references: what `reference` names in `folder`. Its readings are tried in
// order, and the first that finds anything decides: the rest after the folder's prefix (when the reference
// begins with it), then, unless `prefixedOnly`, the reference as written (a leading "/" dropped). A plain
// folder is looked at in itself and then where the row's references start; a download folder as
// ReferenceFolder::writtenBelow says. Never by the bare file name of a reference written with folders.
ReferenceMatch findReference(QStringView reference, const ReferenceFolder& folder,
                             FolderListings* listings = nullptr, bool prefixedOnly = false,
                             const PlaceExists& exists = {});

// The places of `folder` that a relative reference may name, in the order they are looked at: the rest
// after the folder's prefix (when the reference begins with it), then the reference as written (a leading
// "/" dropped), each in the folder and then where the row's references start. Paths are joined, not
// cleaned: a ".." step stays for the file system to take. The places of a plain folder for findReference.
QStringList referencePlaces(QStringView reference, const ReferenceFolder& folder);
// The first part alone: the places after the folder's prefix; none when the prefix is empty or the
// reference does not begin with it.
QStringList prefixedReferencePlaces(QStringView reference, const ReferenceFolder& folder);

// The reference folders of each row of a table.
using RowReferenceFolders = std::function<QList<ReferenceFolder>(int row)>;

// Where relative references are looked for: the folder of the table's own file first, then the folders
// the tools register (the image download window's save folder, where set). One for the program, owned
// by the main window; the cell opening, the galleries and the image renaming ask it.
class LocalReferences {
public:
    // A tool's folder for row `row` of `table` (null when no row is known), asked for each time (the tool's
    // current settings).
    using Provider = std::function<ReferenceFolder(const Grid* table, int row)>;
    // A null provider removes the tool's folder.
    void setToolFolder(const QString& tool, Provider provider);
    // A tool's folder that is the same for every row.
    void setToolFolder(const QString& tool, std::function<ReferenceFolder()> provider);
    // The folders for row `row` of `table`, a table saved at `tablePath` (empty for a table never saved).
    QList<ReferenceFolder> foldersFor(const QString& tablePath, const Grid* table = nullptr,
                                      int row = 0) const;
    // The tools' folders alone, for row `row` of `table`.
    QList<ReferenceFolder> toolFoldersFor(const Grid* table, int row) const;

private:
    QList<QPair<QString, Provider>> tools_;
};

// A text that names a local file or folder rather than anything on the web: an absolute path or "file:"
// address; a path starting with "./", "../" or "~/"; a path with a ".." step anywhere; a text with "\";
// or a text whose last part ends in a file type's extension ("a1.jpg", "images/a1.jpg", "run.sh"). A "/"
// alone does not make a path ("AB-12/34", "40/42", "shop.example/catalog"); such a text is local only when
// it names a file or folder that exists (see cellReference). A text of several lines is told by its first
// line. A local text never goes to a web search.
bool looksLikeLocalPath(QStringView entry);

// One entry of a cell as the cell opening and the galleries take it.
struct CellReference {
    enum class Kind {
        Web,          // a web address (http, https, or "//" taken as http: text::completeSchemeRelative)
        LocalFile,    // a local file or folder that exists
        MissingLocal, // a local reference with nothing at any place looked at
        Text,         // a plain text, neither address nor path
        Ambiguous,    // a local reference that names several files, none of them with certainty
    };
    Kind kind = Kind::Text;
    QString text; // the entry, trimmed
    QString path; // LocalFile: the absolute path found; MissingLocal: the first place looked at (or empty)
    QUrl url;     // Web: the address; LocalFile: the file's "file:" address
    QStringList candidates; // Ambiguous: the files it may name
};

// One entry of a cell (not split), resolved. A full path is itself; "~/" is the home folder; a relative
// reference (with "/" or "\" between its folders) is looked for in `folders`, in order, first after the
// folder's reference prefix, then as written; a reference with a leading "/" that names no file on this
// computer is looked for there too (a download with the prefix "/upload/iblock/" writes
// "/upload/iblock/s2.jpg" and saves "s2.jpg"). A text with a "/" that is no path by its look is local when
// it names a file or folder in `folders`.
// `listings` keeps the folders listed for the next entries of the same run.
CellReference cellReference(QStringView entry, const QList<ReferenceFolder>& folders,
                            FolderListings* listings = nullptr);
// The entries of a cell: split at "," and line breaks when its first entry is a web address or a local
// reference (as lists of images are written), else the whole trimmed text as one entry; blank entries left
// out. Relative references are looked for in `folders`, in order.
QList<CellReference> cellReferences(QStringView cellText, const QList<ReferenceFolder>& folders,
                                    FolderListings* listings = nullptr);

// The pages "Открыть содержимое ячейки в браузере" opens for a cell's text: for each of the first five
// entries (see cellReferences) the address itself, the local file (for a full path whose file is missing,
// its folder; nothing when both are, or for a relative reference found nowhere), or a web search for a
// plain text's first line. Empty for a blank cell.
QList<QUrl> cellBrowserPages(QStringView cellText, const QList<ReferenceFolder>& folders = {});
// The local references of a cell for which nothing opens (see cellBrowserPages), as the message about
// them lists them: the full path, or the relative reference as written.
QStringList missingLocalReferences(QStringView cellText, const QList<ReferenceFolder>& folders = {});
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
