#pragma once

#include "web/image_viewer.h"

#include <QImage>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListView;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

class ImageViewerModel;

// The picture at the bottom of the viewer: one image fitted into the box on a medium grey ground.
class PictureBox final : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(QImage image);
    void clearPicture() { setPicture({}); }
    const QImage& picture() const { return picture_; }
    // Where the picture is drawn now (empty without one).
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// "CSV Image Viewer": the local image files named in a column of the active table, with thumbnails read
// only for the items in view once the list has stopped scrolling; a click selects the item's cell, and a
// cell of the image column selects its item.
class ImageViewerWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ImageViewerWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);
    ~ImageViewerWindow() override;

    ImageViewerSettings settings() const;
    void setSettings(const ImageViewerSettings& settings);
    // The column spin box, set by the main window from the current cell until the user changes it.
    void setColumnFromCell(int column);
    bool columnChosenByUser() const { return columnChosenByUser_; }

    // (Re)builds the list from the active table.
    void LoadItemsToLB1();
    // Selects the item of a table cell (only while the window is shown, and only for the image column).
    void SelectF37LB1Item(int col, int row);
    // Shows an item's file below the list (and its size in the status bar).
    void DrawPictureOnCanvas(const QString& file);
    void FillPictureCanvas();

    const ImageViewerList& list() const { return list_; }
    QListView* listView() const { return listView_; }
    PictureBox* pictureBox() const { return picture_; }
    QString statusText() const;
    // True while the list scrolls: thumbnails are not read then.
    bool scrolling() const { return scrolling_; }
    // Opens a file with the program the desktop associates with it, through the main window's way to the
    // desktop (MainWindow::openInDesktop: a program is never started, a failure is said); tests replace it.
    std::function<bool(const QUrl&)> openUrl;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class ImageViewerDelegate;
    void itemClicked(int index);
    void openSelectedItem();
    void scrolled();
    void scrollTimerTick();
    void chooseFolder();

    app::ui::MainWindow& mainWindow_;
    QSpinBox* column_;
    QLineEdit* separator_;
    QToolButton* onlyFileNames_;
    QToolButton* stayOnTop_;
    QLineEdit* folder_;
    QListView* listView_;
    ImageViewerModel* model_;
    PictureBox* picture_;
    QStatusBar* statusBar_;
    QTimer scrollTimer_;
    ImageViewerList list_;
    QImage placeholder_;
    int scrollTicks_ = 0;
    bool scrolling_ = false;
    bool loading_ = false;
    bool selectingCell_ = false;
    bool columnChosenByUser_ = false;
    bool settingColumn_ = false;
    bool placed_ = false;
};

// Installs the viewer on the main window: its launcher, the F3 key (shows the window, takes the current
// column until the user chose one, reloads) and the cell sync.
class ImageViewerTool final : public QObject {
    Q_OBJECT
public:
    explicit ImageViewerTool(app::ui::MainWindow& window);
    ImageViewerSettings settings() const;
    void setSettings(const ImageViewerSettings& settings);
    void showWindow();
    // F3 on the main window (or in the image picker): shows the window when hidden and reloads the list.
    void showAndReload(int currentColumn);
    ImageViewerWindow* window() const { return window_; }

private:
    app::ui::MainWindow& mainWindow_;
    ImageViewerSettings settings_;
    ImageViewerWindow* window_ = nullptr;
};

} // namespace gridora::web::ui
