#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QAction;

namespace gridora::app::ui {

class MainWindow;
class ToolLaunchers;

// The keys and commands that hand the active tab's current cell to the image and web tools, and the
// grid's "Открыть содержимое ячейки в браузере". The tools register what each key does with them; a key
// whose tool is not there does nothing.
class CellHooks final : public QObject {
    Q_OBJECT
public:
    enum class Key { F1, F2, F3, F6, F7 };
    // What F1 (image search), F2 (the web page preview's script), F3 (image viewer), F6 (the preview takes
    // the image under the mouse) and F7 (the next row with empty properties) do.
    using Handler = std::function<void(int slot, int col, int row)>;
    // Shows a cell's images in the web page preview; gets the cell's text.
    using CellImagesViewer = std::function<void(const QString& cellText)>;

    CellHooks(MainWindow& window, ToolLaunchers& launchers);

    void setHandler(Key key, Handler handler);
    void setCellImagesViewer(CellImagesViewer viewer) { cellImagesViewer_ = std::move(viewer); }
    QAction* keyAction(Key key) const { return keys_.value(key); }
    QAction* openInBrowserAction() const { return openInBrowser_; }

    inline static const QString kSelectImageCellMessage =
        QStringLiteral("Сначала выделите в таблице ячейку с URL картинки/картинок");

    // "Открыть содержимое ячейки в браузере": the current cell's address, addresses or web search.
    void N124Click();
    // The right button on the HTTP images button: the current cell's images in the web page preview.
    void ViewSGSelectedCellImages();

private:
    MainWindow& window_;
    QHash<Key, QAction*> keys_;
    QHash<Key, Handler> handlers_;
    CellImagesViewer cellImagesViewer_;
    QAction* openInBrowser_;
};

} // namespace gridora::app::ui
