#pragma once

#include "app/cell_links.h"
#include "app/content_folder.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace gridora::app {
class Workspace;
}

namespace gridora::app {
class FolderHandle;
} // namespace gridora::app

namespace gridora::web {

class PageBrowser;

// The settings of the image picker window.
struct ImagePickerSettings {
    app::ImageSearchEngine engine = app::ImageSearchEngine::Google;
    int searchColumn = 0; // the column of the search texts; 0 = any column
    int targetColumn = 3; // where the picked image goes
    int namesColumn = 0;  // the column naming the saved files; 0 = "image"
    QString folder = app::contentPath(QStringLiteral("Images/"));
    bool nextRowAfterPick = false;
    bool appendToCell = false;
    bool saveToDisk = true;
    bool filtersOn = false;
    int minWidth = 800;
    int minHeight = 600;
};

inline constexpr int kImageFilterMin = 1;
inline constexpr int kImageFilterMax = 100000;

// The text a probe answer begins with.
inline const QString kProbeAnswerPrefix = QStringLiteral("[WM][HierarchyList]:");
inline const QString kPickerWaitMessage =
    QStringLiteral("Дождитесь завершения процедуры загрузки предыдущей картинки!");
inline const QString kPickerPointMessage = QStringLiteral("Сначала наведите курсор на изображение!");
inline const QString kPickerStartMessage = QStringLiteral("Наведите курсор на изображение и нажмите F1");
inline const QString kPickerProbingMessage = QStringLiteral("Получение ссылки на изображение...");
inline const QString kPickerInsertErrorMessage =
    QStringLiteral("Ошибка вставки картинки в ячейку указанного столбца!");
inline const QString kPickerNoExtensionMessage =
    QStringLiteral("Не удалось извлечь расширение изображения из URL!");
// The user agent the browser shows while the picker probes a page.
inline const QString kPickerUserAgent =
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:72.0) Gecko/20100101 Firefox/72.0");

// The image type an address names: the extension of its last segment when it is jpg, jpeg, png, gif or
// bmp, else the first of ".jpg", ".jpeg", ".png", ".bmp" found in that segment; empty when none.
QString GETImageExtensionFromAnURL(const QString& imageUrl);
// True when the size passes the minimum filters (always when they are off); otherwise errorText
// names the size.
bool CheckIMGFilters(const ImagePickerSettings& settings, int width, int height, QString& errorText);
// The picture the bytes of an image file hold; a null image when they hold none.
QImage pickedPicture(const QByteArray& bytes);

// The script that reports the element at (x, y) of the page: its node name and attributes, through an
// alert beginning with kProbeAnswerPrefix.
QString imagePickerProbeScript(int x, int y);
// The image address a probe answer names for an engine: "src" of the element (Google), or the "img_url"
// parameter of its "href" (Yandex). Empty when the answer holds no such line. `pageUrl` completes a
// relative address.
QString pickedImageAddress(const QString& answer, app::ImageSearchEngine engine, const QUrl& pageUrl);

// The folder the picker saves into: the settings' folder, trimmed, "/" between folders and at the end; the
// program's images folder when none is given. The cell opening and the galleries look for the file names the
// picker writes there.
QString imagePickerFolder(const ImagePickerSettings& settings);

// The file a downloaded image is saved to: the folder, the name from the names cell (or "image") cleaned
// into one file name with no folder part, and "_2", "_3", ... while anything bears that name (a link too).
// Given `in`, the folder opened, names are looked up in it.
struct PickedImageFile {
    QString path;
    QString name; // what goes into the cell
};
PickedImageFile pickedImageFile(const QString& folder, const QString& nameCell, const QString& ext,
                                const app::FolderHandle* in = nullptr);

// The image picker: takes the image under the mouse in the search page, saves it when asked, and writes
// its address or file name into the target column of the row searched. Downloads run on a worker thread;
// one pick is handled at a time.
class ImagePicker final : public QObject {
    Q_OBJECT
public:
    ImagePicker(PageBrowser& browser, app::Workspace& workspace, QObject* parent = nullptr);
    ~ImagePicker() override;

    const ImagePickerSettings& settings() const { return settings_; }
    void setSettings(const ImagePickerSettings& settings);
    // The column field was changed by the user: the cell hooks stop choosing it.
    void setSearchColumnByUser(int column);

    // The tab the picker works on.
    std::function<int()> activeSlot;
    // Selects a cell of the active tab (the window's part).
    std::function<void(int col, int row)> selectCell;

    app::ImageSearchState& state() { return state_; }
    const app::ImageSearchState& state() const { return state_; }
    bool busy() const { return inProgress_; }

    // A cell was selected: loads its image search when it is the picker's column.
    void cellSelected(int col, int row);
    // F1: runs the probe at the mouse position.
    void GETDOMElementDATA();
    void runProbeAt(QPoint pagePoint);
    // The probe's answer; returns false for alerts that are no probe answer.
    bool PROceedJSMessageWMDATA(const QString& message);
    // F2: the next row of the search column, and its search. `currentColumn` is the grid's current column.
    void SelectNextRowForF28(int currentColumn);

signals:
    // The status line (red when `error`) and the download line.
    void statusChanged(const QString& status, bool error, const QString& download);
    // A saved picture to show in the preview (null when its bytes are no picture), and where it was saved.
    void previewImage(const QImage& picture, const QString& path);
    // The caption's counters changed.
    void captionChanged(const QString& caption);

private:
    // `writeError`: why the picture could not be written, when that was the failure.
    void finishDownload(const QString& address, const PickedImageFile& file, bool ok,
                        const QString& writeError, const QImage& picture);
    void insertValue(const QString& address, const QString& value, const QString& status,
                     const QString& download);
    void fail(const QString& status, const QString& download);
    void loadSearch(int col, int row);

    PageBrowser& browser_;
    app::Workspace& workspace_;
    ImagePickerSettings settings_;
    app::ImageSearchState state_;
    bool inProgress_ = false;
    QThread* download_ = nullptr;
    std::shared_ptr<std::atomic_bool> abort_ = std::make_shared<std::atomic_bool>(false);
};

} // namespace gridora::web
