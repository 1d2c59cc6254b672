#pragma once

#include "app/progress.h"
#include "files/csv_slicer.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// " Нарезка CSV файлов": cuts one large CSV file into pieces of a number of rows, lists the pieces
// written and opens one of them in a new tab. The window is the run's progress sink: its labels count
// portions and pieces, its stop button asks the run to stop.
class CsvSliceWindow final : public QWidget, public app::ProgressSink {
    Q_OBJECT
public:
    CsvSliceWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    CsvSliceSettings settings() const;
    void setSettings(const CsvSliceSettings& settings);

    // The file dialog; tests put their own choice here.
    std::function<QString()> chooseFile;

    void runSlicing();    // "Нарезать"
    void copyPieceList(); // "скопировать файлы в буфер"
    void openSelected();  // "открыть выбранный"

    QListWidget* pieceList() const { return pieceList_; }
    QPushButton* runButton() const { return runButton_; }
    QPushButton* stopButton() const { return stopButton_; }

    void setPercent(int percent) override;
    bool stopped() const override { return stopRequested_; }

signals:
    void helpRequested();

private:
    void showCounters(qint64 portions, qint64 pieces);

    app::ui::MainWindow& mainWindow_;
    QLineEdit* pathEdit_;
    QRadioButton* sourceAnsi_;
    QRadioButton* sourceUtf8_;
    QRadioButton* outputAnsi_;
    QRadioButton* outputUtf8_;
    QSpinBox* headerRows_;
    QSpinBox* rowsPerPiece_;
    QLabel* portionsLabel_;
    QLabel* piecesLabel_;
    QListWidget* pieceList_;
    QPushButton* runButton_;
    QPushButton* stopButton_;
    bool stopRequested_ = false;
};

} // namespace gridora::files::ui
