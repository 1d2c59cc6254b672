#pragma once

#include "web/cell_thumbnails.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

// "Отрисовка HTTP картинок товаров (Тестовая версия)": downloads the images whose addresses stand in the
// cells of the active table and draws them as thumbnails in those cells; optionally lists the images
// smaller than a given size.
class CellThumbnailsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit CellThumbnailsWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);
    ~CellThumbnailsWindow() override;

    CellThumbnailSettings settings() const;
    void setSettings(const CellThumbnailSettings& settings);

    // "Download Images" on the active tab.
    void startRun();
    // "Отключить отображение".
    void switchDrawingOff();
    // A click on a line of the small images' list: its row becomes the grid's top row.
    void showSmallImageRow(int line);

    ThumbnailDownloads& downloads() { return downloads_; }
    QPushButton* startButton() const { return start_; }
    QListWidget* smallImages() const { return smallImages_; }
    QString progressText() const;

signals:
    void runFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void imageArrived(quint64 id, const QImage& image);
    void setRowHeights(int slot, int height);

    app::ui::MainWindow& mainWindow_;
    QLineEdit* columns_;
    QLineEdit* rows_;
    QSpinBox* height_;
    QCheckBox* checkSize_;
    QSpinBox* minWidth_;
    QSpinBox* minHeight_;
    QLabel* progress_;
    QListWidget* smallImages_;
    QPushButton* start_;
    QLabel* switchOff_;
    ThumbnailDownloads downloads_;
    QHash<quint64, ThumbnailRequest> requests_; // the run's requests by id
    QList<int> smallImageRows_;
    CellThumbnailSettings runSettings_;
    int runSlot_ = -1;
    int originalRowHeight_ = -1;
};

// Installs the thumbnails window on the main window's launcher ("Отрисовать HTTP картинки товаров").
class CellThumbnailsTool final : public QObject {
    Q_OBJECT
public:
    explicit CellThumbnailsTool(app::ui::MainWindow& window);
    void showWindow();
    CellThumbnailsWindow* window() const { return window_; }

private:
    app::ui::MainWindow& mainWindow_;
    CellThumbnailsWindow* window_ = nullptr;
};

} // namespace gridora::web::ui
