#pragma once

#include "tools/multi_search.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// "Мульти поиск": the values (one per line), the column, the header rows and the kind of match; the found
// values with their number of rows, and the rows of the chosen value. Clicking a row selects it in the
// grid of the searched tab; the "..." menu deletes every found row of that tab.
class MultiSearchWindow final : public QWidget {
    Q_OBJECT
public:
    explicit MultiSearchWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    MultiSearchSettings settings() const;
    void setSettings(const MultiSearchSettings& settings);
    const MultiSearchResult& result() const { return result_; }

    // "Поиск" on the active tab.
    void search();
    // Chooses a found value: its rows are listed and the first is shown.
    void chooseValue(int index);
    // Shows row `index` of the chosen value's rows in the grid.
    void showRow(int index);
    // "Удалить все строки с найденными вхождениями".
    void deleteFoundRows();

    QPlainTextEdit* valuesEdit() const { return values_; }
    QListWidget* valueList() const { return valueList_; }
    QListWidget* rowList() const { return rowList_; }
    QLabel* valueCount() const { return valueCount_; }
    QLabel* rowCount() const { return rowCount_; }
    QPushButton* searchButton() const { return searchButton_; }
    QMenu* moreMenu() const { return moreMenu_; }

signals:
    void helpRequested();

private:
    void clearResult();

    app::ui::MainWindow& mainWindow_;
    MultiSearchResult result_;
    QPlainTextEdit* values_;
    QSpinBox* column_;
    QSpinBox* headerRows_;
    QRadioButton* full_;
    QRadioButton* partial_;
    QRadioButton* separated_;
    QLineEdit* separator_;
    QPushButton* searchButton_;
    QMenu* moreMenu_;
    QListWidget* valueList_;
    QListWidget* rowList_;
    QLabel* valueCount_;
    QLabel* rowCount_;
};

} // namespace gridora::tools::ui
