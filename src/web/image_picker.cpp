/*
 * Turns a point on a search page into a filled table cell. A script sent to the browser describes
 * the element under that point through an alert; the answer is parsed into an address, which goes
 * straight into the cell or is downloaded and checked first. Download and decoding run on a worker
 * thread, and the outcome is queued back to the picker's thread, where settings, search state and
 * table are used. inProgress_ holds off further answers from the start of a download until
 * finishDownload, and abort_ tells the worker that the picker is going away.
 */
#include "web/image_picker.h"

#include "app/folder_handle.h"
#include "app/workspace.h"
#include "web/download_file.h"
#include "web/image_file_names.h"
#include "web/page_browser.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace gridora::web {

namespace {

const QString kImageName = QStringLiteral("image");
// Applied before a "_2" suffix and the extension are added, so it does not bound the finished file
// name.
constexpr int kNameLengthLimit = 88;

} // namespace

QString GETImageExtensionFromAnURL(const QString& imageUrl) {
    QString s = imageUrl.trimmed();
    s.replace(u'\\', u'/');
    if (s.endsWith(u'/'))
        s.chop(1);
    s = s.toLower();
    // With no "/" in the text lastIndexOf gives -1, and adding 1 keeps the whole text.
    s = s.mid(s.lastIndexOf(u'/') + 1);
    const qsizetype dot = s.lastIndexOf(u'.');
    if (dot >= 0) {
        const QString ext = s.mid(dot + 1);
        for (const char* known : {"jpg", "jpeg", "png", "gif", "bmp"})
            if (ext == QLatin1String(known))
                return ext;
    }
    // A query after the name defeats the exact test: "photo.jpg?w=200" gives "jpg?w=200", so the
    // whole segment is searched for ".jpg" and the like.
    for (const char* known : {"jpg", "jpeg", "png", "bmp"})
        if (s.contains(u'.' + QLatin1String(known)))
            return QLatin1String(known);
    return {};
}

// Both sides must reach their minimum, and an equal size passes: with limits of 800 and 600,
// 800x600 is accepted and 1200x599 refused. On success errorText is left untouched.
bool CheckIMGFilters(const ImagePickerSettings& settings, int width, int height, QString& errorText) {
    if (settings.filtersOn && (width < settings.minWidth || height < settings.minHeight)) {
        errorText = QStringLiteral("Изображение размером ") + QString::number(width) + u'x' +
                    QString::number(height) + QStringLiteral(" меньше указанного в фильтрах!");
        return false;
    }
    return true;
}

// The reader gets bytes without a format name, so the content decides the type, whatever extension
// the address had. Empty or undecodable bytes give a null image, which finishDownload treats as a
// failed pick.
QImage pickedPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage picture = reader.read();
    return picture.width() > 0 && picture.height() > 0 ? picture : QImage();
}

// An image element answers like "[WM][HierarchyList]:[ES]IMG[IS]src = a.jpg{br}alt = cat{br}", the
// form pickedImageAddress takes apart, so the markers must change in both places together. With no
// element at the point the prefix stands alone, which is read as no address.
QString imagePickerProbeScript(int x, int y) {
    return QStringLiteral("(function(){"
                          "function getElementAttributesList(Element){var r='';"
                          "try{for(var i=0;i<Element.attributes.length;i++){var a=Element.attributes[i];"
                          "r+=a.name+' = '+a.value+'{br}';}}catch(e){}return r;}"
                          "var el=document.elementFromPoint(%1,%2);var t='%3';"
                          "if(el){t+='[ES]'+el.nodeName+'[IS]'+getElementAttributesList(el);}"
                          "alert(t);})();")
        .arg(x)
        .arg(y)
        .arg(kProbeAnswerPrefix);
}

QString pickedImageAddress(const QString& answer, app::ImageSearchEngine engine, const QUrl& pageUrl) {
    const qsizetype at = answer.indexOf(kProbeAnswerPrefix);
    if (at < 0)
        return {};
    QString element;
    // The prefix is directly followed by "[ES]", so the first piece of the split is empty and the
    // element is the first piece with text.
    for (const QString& piece : answer.mid(at + kProbeAnswerPrefix.size()).split(QStringLiteral("[ES]")))
        if (!piece.isEmpty()) {
            element = piece;
            break;
        }
    const qsizetype is = element.indexOf(QStringLiteral("[IS]"));
    if (is < 0)
        return {};
    QString address;
    for (const QString& line : element.mid(is + 4).split(QStringLiteral("{br}"))) {
        if (engine == app::ImageSearchEngine::Google && line.startsWith(QLatin1String("src"))) {
            // Cut at the first "=", the one the script puts after the attribute name, so later
            // ones stay in the address: "src = pic?id=5" gives "pic?id=5".
            address = line.mid(line.indexOf(u'=') + 1).trimmed();
            break;
        }
        if (engine == app::ImageSearchEngine::Yandex && line.startsWith(QLatin1String("href"))) {
            const qsizetype from = line.indexOf(QLatin1String("&img_url="));
            if (from >= 0) {
                // 9 is the length of "&img_url=". The value runs to the next "&", or to the end of
                // the line when it is the last parameter.
                const qsizetype start = from + 9;
                const qsizetype end = line.indexOf(u'&', start);
                QString encoded = line.mid(start, end < 0 ? -1 : end - start).trimmed();
                // Must come before the percent decoding: a plus sign belonging to the address is
                // written "%2B" and would turn into a space if it were decoded first.
                encoded.replace(u'+', u' ');
                address = QUrl::fromPercentEncoding(encoded.toUtf8()).trimmed();
            }
            break;
        }
    }
    // An inline picture is handed back as it is, since there is nothing to complete; the caller
    // refuses it together with an empty address.
    if (address.isEmpty() || address.startsWith(QLatin1String("data:image/")))
        return address;
    // A relative address of the page is completed against the page's own.
    const QUrl url(address);
    // An address without a scheme counts as relative, so "/pics/a.jpg" gets the page's scheme and
    // host, and "//host/a.jpg" just the scheme.
    if (url.isRelative() && pageUrl.isValid())
        return pageUrl.resolved(url).toString();
    return address;
}

QString imagePickerFolder(const ImagePickerSettings& settings) {
    QString folder = settings.folder.trimmed();
    folder.replace(u'\\', u'/');
    if (folder.isEmpty())
        folder = app::contentPath(QStringLiteral("Images/"));
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

PickedImageFile pickedImageFile(const QString& folder, const QString& nameCell, const QString& ext,
                                const app::FolderHandle* in) {
    QString name = nameCell.trimmed();
    if (name.isEmpty())
        name = kImageName;
    // A "/" in the name would make the file land in a sub-folder: the name is made with no folder part.
    name = MakeFancyFileName_New(name, u"-", kNameLengthLimit, true, true, true);
    // The cleaning can leave nothing of a name that was not empty, so the default is needed a
    // second time.
    if (name.isEmpty())
        name = kImageName;
    QString dir = folder;
    if (!dir.endsWith(u'/'))
        dir.append(u'/');
    // A folder that could not be opened bears no name (nothing can be saved in it either).
    const auto taken = [&](const QString& file) {
        return in ? in->isOpen() && in->taken(file) : nameTaken(dir + file);
    };
    QString suffix;
    // The plain name is tried first, then numbers from 2: with "cat.jpg" and "cat_2.jpg" present
    // the result is "cat_3.jpg". The extension is part of the test, so "cat.png" does not block
    // "cat.jpg".
    for (int n = 2; taken(name + suffix + u'.' + ext); ++n)
        suffix = u'_' + QString::number(n);
    return {dir + name + suffix + u'.' + ext, name + suffix + u'.' + ext};
}

ImagePicker::ImagePicker(PageBrowser& browser, app::Workspace& workspace, QObject* parent)
    : QObject(parent), browser_(browser), workspace_(workspace) {
    // Carries the default engine and search column over into state_, which the searches read.
    setSettings(settings_);
}

ImagePicker::~ImagePicker() {
    // Set before the wait, so that a failed first attempt is not repeated and no result is posted.
    // The wait itself is needed because the worker's function holds `this`.
    abort_->store(true);
    if (download_) {
        download_->wait();
        delete download_;
    }
}

void ImagePicker::setSettings(const ImagePickerSettings& settings) {
    settings_ = settings;
    state_.engine = settings.engine;
    // A column of 0 leaves the state's column and its permission to change as they were.
    if (settings.searchColumn > 0) {
        state_.columnField = settings.searchColumn;
        state_.canSetColumn = false;
    }
}

void ImagePicker::setSearchColumnByUser(int column) {
    settings_.searchColumn = column;
    state_.columnField = column;
    state_.canSetColumn = false;
}

void ImagePicker::loadSearch(int col, int row) {
    // Calling an empty std::function throws, so a picker without a window hook does nothing here.
    if (!activeSlot)
        return;
    const int slot = activeSlot();
    if (!workspace_.isAlive(slot))
        return;
    const QUrl url = app::OpenZevudEdezoveURL(state_, workspace_.sheet(slot).grid(), col, row);
    settings_.searchColumn = state_.columnField;
    if (!url.isEmpty()) {
        browser_.load(url);
        emit captionChanged(
            app::imageSearchCaption(state_.currentColumn, state_.currentRow, state_.imagesTaken));
    }
}

void ImagePicker::cellSelected(int col, int row) {
    loadSearch(col, row);
}

void ImagePicker::GETDOMElementDATA() {
    runProbeAt(browser_.cursorPosition());
}

void ImagePicker::runProbeAt(QPoint pagePoint) {
    emit statusChanged(kPickerProbingMessage, false, {});
    browser_.runScript(imagePickerProbeScript(pagePoint.x(), pagePoint.y()));
}

// True means the message was consumed, not that an image was inserted: answers refused while busy,
// without an address or for a failed download also return true.
bool ImagePicker::PROceedJSMessageWMDATA(const QString& message) {
    if (!message.startsWith(QLatin1String("[WM][")))
        return false;
    if (inProgress_) {
        emit statusChanged(kPickerWaitMessage, true, {});
        return true;
    }
    if (!message.contains(kProbeAnswerPrefix))
        return true;
    const QString address = pickedImageAddress(message, state_.engine, browser_.url());
    if (address.isEmpty() || address.startsWith(QLatin1String("data:image/"))) {
        emit statusChanged(kPickerPointMessage, true, {});
        return true;
    }
    // Without saving, the address itself is the cell's value, so neither its extension nor the
    // size filters are consulted.
    if (!settings_.saveToDisk) {
        insertValue(address, address,
                    QStringLiteral("Ссылка на картинку успешно вставлена в столбец ") +
                        QString::number(settings_.targetColumn) + QStringLiteral(" строки ") +
                        QString::number(state_.currentRow) + QStringLiteral(" (") + address + u')',
                    QStringLiteral("Скачивание картинок на диск отключено"));
        return true;
    }
    const QString ext = GETImageExtensionFromAnURL(address);
    if (ext.isEmpty()) {
        fail(QStringLiteral("Ошибка скачивания картинки (") + address + u')', kPickerNoExtensionMessage);
        return true;
    }
    // The folder: the one given, created when missing; the program's images folder when it cannot be.
    QString folder = imagePickerFolder(settings_);
    if (!QDir().mkpath(folder)) {
        folder = app::contentPath(QStringLiteral("Images/"));
        QDir().mkpath(folder);
    }
    QString nameCell;
    const int slot = activeSlot ? activeSlot() : -1;
    if (settings_.namesColumn > 0 && workspace_.isAlive(slot)) {
        const app::Grid& grid = workspace_.sheet(slot).grid();
        if (settings_.namesColumn < grid.colCount() && state_.currentRow >= 0 &&
            state_.currentRow < grid.rowCount())
            nameCell = grid.cellAtColRow(settings_.namesColumn, state_.currentRow);
    }
    // The picture is made in the folder opened here, under a name still free when it is put in place, and
    // never through a link put in its way meanwhile.
    auto opened = std::make_shared<const app::FolderHandle>(folder);
    // Has to precede the choice of a name, because pickedImageFile takes every name as free in a
    // folder that is not open.
    if (!opened->isOpen()) {
        fail(QStringLiteral("Ошибка скачивания картинки (") + address + u')',
             QStringLiteral("Не удалось открыть папку ") + QDir::toNativeSeparators(folder));
        return true;
    }
    const PickedImageFile file = pickedImageFile(folder, nameCell, ext, opened.get());
    inProgress_ = true;
    emit statusChanged(QStringLiteral("Скачивание картинки (") + address + u')', false, {});
    // The download runs on a worker thread; its result comes back to this thread.
    auto abort = abort_;
    download_ = QThread::create([this, address, file, abort, opened] {
        DownloadOptions options;
        options.abort = abort.get();
        options.newName = true;
        QString writeError;
        options.writeError = &writeError;
        // The picture is judged by the bytes just written, never read again from the folder: another user
        // who may write it can put anything at the name meanwhile, a pipe that would hold a read for ever
        // too.
        QByteArray bytes;
        options.keptBytes = &bytes;
        // One repeat after a failure, to the same file path, unless the picker is being destroyed.
        const bool ok = DownloadFileNEW(address, t_ActualUserAgent, *opened, file.path, 1, {}, options) ||
                        (!abort->load() &&
                         DownloadFileNEW(address, t_ActualUserAgent, *opened, file.path, 1, {}, options));
        const QImage picture = ok ? pickedPicture(bytes) : QImage();
        // The call is queued with the picker as its context, so finishDownload runs on the
        // picker's thread and is dropped if the picker is destroyed first.
        if (!abort->load())
            QMetaObject::invokeMethod(
                this,
                [this, address, file, ok, writeError, picture] {
                    finishDownload(address, file, ok, writeError, picture);
                },
                Qt::QueuedConnection);
    });
    download_->start();
    return true;
}

void ImagePicker::finishDownload(const QString& address, const PickedImageFile& file, bool ok,
                                 const QString& writeError, const QImage& picture) {
    if (download_) {
        // The result is posted from inside the worker, which may not have returned yet, and
        // deleting a QThread that still runs aborts the program.
        download_->wait();
        delete download_;
        download_ = nullptr;
    }
    inProgress_ = false;
    if (!ok) {
        fail(QStringLiteral("Ошибка скачивания картинки (") + address + u')',
             writeError.isEmpty() ? QStringLiteral("Не удалось скачать картинку: ") + address : writeError);
        return;
    }
    // Emitted before the checks, so the preview also hears of null pictures and of those the
    // filters refuse.
    emit previewImage(picture, file.path);
    if (picture.isNull()) {
        fail(QStringLiteral("Не удалось получить размеры изображения  (") + address + u')',
             QStringLiteral("Картинка не добавлена"));
        return;
    }
    QString filterText;
    if (!CheckIMGFilters(settings_, picture.width(), picture.height(), filterText)) {
        fail(QStringLiteral("Картинка не прошла фильтры (") + address + u')', filterText);
        return;
    }
    // The cell gets the file name without its folder; the full path appears in the download line.
    insertValue(address, file.name,
                QStringLiteral("Картинка успешно вставлена в столбец ") +
                    QString::number(settings_.targetColumn) + QStringLiteral(" строки ") +
                    QString::number(state_.currentRow) + QStringLiteral(" (") + address + u')',
                QStringLiteral("Картинка успешно скачана (") + file.path + u')');
}

void ImagePicker::insertValue(const QString& address, const QString& value, const QString& status,
                              const QString& download) {
    Q_UNUSED(address);
    const int slot = activeSlot ? activeSlot() : -1;
    const int col = settings_.targetColumn;
    const int row = state_.currentRow;
    if (!workspace_.isAlive(slot)) {
        fail(kPickerInsertErrorMessage, QStringLiteral("Нет открытой таблицы"));
        return;
    }
    const app::Grid& grid = workspace_.sheet(slot).grid();
    // Only a data cell of the table: a row not chosen yet or a column beyond the table is refused.
    if (col < 1 || col >= grid.colCount() || row < 1 || row >= grid.rowCount()) {
        fail(kPickerInsertErrorMessage, QStringLiteral("Ячейка [") + QString::number(col) + u',' +
                                            QString::number(row) + QStringLiteral("] вне таблицы"));
        return;
    }
    if (workspace_.isBusy(slot)) {
        fail(kPickerInsertErrorMessage, app::kTableBusyMessage);
        return;
    }
    const QString old = grid.cellAtColRow(col, row).trimmed();
    // Appending joins with a bare comma: "a.jpg" and "b.jpg" give "a.jpg,b.jpg". An empty or blank
    // cell takes the value alone, with no leading comma.
    const QString updated = settings_.appendToCell && !old.isEmpty() ? old + u',' + value : value;
    workspace_.editTable(slot, app::TableExtent::cell(col, row),
                         [&](app::Grid& g) { return g.setCellAtColRow(col, row, updated); });
    ++state_.imagesTaken;
    emit statusChanged(status, false, download);
    emit captionChanged(app::imageSearchCaption(state_.currentColumn, state_.currentRow, state_.imagesTaken));
    // Comes last because it moves state_.currentRow, which the write and the caption above still
    // need.
    if (settings_.nextRowAfterPick)
        SelectNextRowForF28(col);
}

void ImagePicker::fail(const QString& status, const QString& download) {
    emit statusChanged(status, true, download);
}

void ImagePicker::SelectNextRowForF28(int currentColumn) {
    if (!activeSlot)
        return;
    const int slot = activeSlot();
    if (!workspace_.isAlive(slot))
        return;
    int row = state_.currentRow;
    int col = state_.currentColumn;
    // With no cell searched yet, row 0 makes row 1 the next one. The column is the search column
    // if set, else the grid's current column, else 1.
    if (row < 1 || col < 1) {
        row = 0;
        col = settings_.searchColumn > 0 ? settings_.searchColumn : (currentColumn > 0 ? currentColumn : 1);
    }
    // The last row of the table has no next one.
    if (row + 1 >= workspace_.sheet(slot).grid().rowCount())
        return;
    // Stored before selectCell, so whatever that callback sets off already sees the new row and
    // column.
    state_.currentRow = row + 1;
    state_.currentColumn = col;
    if (selectCell)
        selectCell(col, row + 1);
    // The column field is pointed at this column and locked for a single search, then both values
    // are put back. They are read after selectCell, so changes made by that callback survive.
    const bool canSet = state_.canSetColumn;
    state_.canSetColumn = false;
    const int field = state_.columnField;
    state_.columnField = col;
    loadSearch(col, row + 1);
    state_.columnField = field;
    state_.canSetColumn = canSet;
}

} // namespace gridora::web
