#pragma once

#include "app/grid.h"
#include "product/table_merge.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace gridora::product::ui {

class PlainGridModel;

// "Добавить данные из другой таблицы": holds the added table in a grid of its own, shows the header lists
// of the main (active) table and the added table with the columns the correspondences name marked, and
// gathers the merge settings. The tool runs the merge; the window shows its gauge and "Остановить".
class TableMergeWindow final : public QDialog {
    Q_OBJECT
public:
    explicit TableMergeWindow(QWidget* parent = nullptr);

    TableMergeSettings settings() const;
    void setSettings(const TableMergeSettings& settings);

    const app::Grid& addedTable() const;
    void setAddedTable(app::Grid grid);

    // The main table the header lists show (the active tab's); refilled by "Обновить данные".
    void setMainTableSource(std::function<const app::Grid*()> source) { mainTable_ = std::move(source); }
    // Fills both header lists and marks the columns the correspondences name.
    void refreshHeaderLists();
    QStringList mainHeaderItems() const;
    QStringList addedHeaderItems() const;
    QList<bool> mainHeaderMarks() const;
    QList<bool> addedHeaderMarks() const;
    // Space in either list: "added-main" from the two selected items becomes the memo's last line.
    void addCorrespondenceFromLists();
    void setCorrespondences(const QString& text);

    // The merge's gauge and stop button.
    void setRunning(bool running);
    void setPercent(int percent);
    bool stopRequested() const { return stopRequested_; }

    QPushButton* loadButton() const { return loadButton_; }
    QPushButton* takeButton() const { return takeButton_; }
    QPushButton* mergeButton() const { return mergeButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    QPushButton* manualButton() const { return manualButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    QToolButton* refreshButton() const { return refreshButton_; }
    QToolButton* instructionButton() const { return instructionButton_; }
    QToolButton* autoButton() const { return autoButton_; }
    QListWidget* mainList() const { return mainList_; }
    QListWidget* addedList() const { return addedList_; }
    QTableView* addedView() const { return addedView_; }
    QPlainTextEdit* correspondencesEdit() const { return memo_; }

signals:
    void loadRequested(bool withParameters); // Ctrl held: ask for the encoding and separators
    void takeRequested();
    void mergeRequested();
    void manualMatchingRequested();
    void ascSettingsRequested();
    void autoRequested();
    void instructionRequested();
    void helpRequested();
    // A column of the main table to select (0: clear the selection), from the given row on.
    void mainColumnPointed(int column, int fromRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colorizeHeaderLists();
    // Selects the columns of the correspondence on the memo's caret line.
    void selectplacedcols();
    void selectAddedColumn(int column, int fromRow);

    std::function<const app::Grid*()> mainTable_;
    PlainGridModel* model_;
    QTableView* addedView_;
    QSpinBox* addedKeySpin_;
    QSpinBox* mainKeySpin_;
    QSpinBox* addedHeaderSpin_;
    QSpinBox* mainHeaderSpin_;
    QPlainTextEdit* memo_;
    QCheckBox* joinCheck_;
    QLineEdit* separatorEdit_;
    QCheckBox* atStartCheck_;
    QCheckBox* appendRowsCheck_;
    QCheckBox* highlightCheck_;
    QRadioButton* exactRadio_;
    QRadioButton* ascRadio_;
    QListWidget* mainList_;
    QListWidget* addedList_;
    QPushButton* loadButton_;
    QPushButton* takeButton_;
    QPushButton* mergeButton_;
    QPushButton* stopButton_;
    QPushButton* manualButton_;
    QPushButton* helpButton_;
    QToolButton* refreshButton_;
    QToolButton* instructionButton_;
    QToolButton* autoButton_;
    QProgressBar* gauge_;
    bool stopRequested_ = false;
};

} // namespace gridora::product::ui
