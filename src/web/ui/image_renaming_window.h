#pragma once

#include "web/image_renaming.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

// " Переименование картинок": renames the image files of an image column after a names column.
class ImageRenamingWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ImageRenamingWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    ImageRenamingSettings settings() const;
    void setSettings(const ImageRenamingSettings& settings);

    // "Переименовать картинки" on the active tab.
    void renameImages();
    // The folder icon: a folder dialog, or with Ctrl the folder opened in the file manager.
    void chooseFolder(bool ctrlHeld);

    QPushButton* renameButton() const { return rename_; }
    // Opens a folder in the file manager (replaced by tests).
    std::function<bool(const QUrl&)> openUrl;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    app::ui::MainWindow& mainWindow_;
    QSpinBox* imageColumn_;
    QSpinBox* startRow_;
    QSpinBox* endRow_;
    QSpinBox* namesColumn_;
    QLineEdit* separator_;
    QLineEdit* folder_;
    QSpinBox* nameLength_;
    QCheckBox* keepFolders_;
    QPushButton* rename_;
};

// Installs the renaming window on the main window's launcher; the window is created when first shown.
class ImageRenamingTool final : public QObject {
    Q_OBJECT
public:
    explicit ImageRenamingTool(app::ui::MainWindow& window);
    void showWindow();
    ImageRenamingWindow* window() const { return window_; }

private:
    app::ui::MainWindow& mainWindow_;
    ImageRenamingWindow* window_ = nullptr;
};

} // namespace gridora::web::ui
