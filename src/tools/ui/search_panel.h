#pragma once

#include "tools/table_search.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// The search strip of the main window: finds a text in the active table, in one column or the whole
// table, as part of a cell or the whole cell, forwards and backwards; a hit becomes the selected cell.
// It lays out at the width it is given: on one line when everything fits, else the options above the
// search line; the search text takes the room left, and the panel never asks for more width.
class SearchPanel final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSearchTextHint = QStringLiteral(
        "Enter - поиск\r\nCtrl+стрелка вверх - поиск предыдущего вхождения\r\nCtrl+стрелка вниз - поиск "
        "следующего вхождения\r\nCtrl+стрелка влево - выбор предыдущего столбца для поиска в нем\r\n"
        "Ctrl+стрелка вправо - выбор следующего столбца для поиска в нем");

    explicit SearchPanel(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    void search();
    void next();
    void previous();
    // Ctrl+F: the search text selected and focused (the strip is shown by its owner).
    void focusSearchText();
    // Ctrl+D: the column field takes the active grid's current column.
    void takeCurrentColumn();
    void stepColumn(bool right);

    TableSearch& finder() { return finder_; }
    QSpinBox* columnField() const { return column_; }
    QSpinBox* startField() const { return start_; }
    QRadioButton* partialButton() const { return partial_; }
    QRadioButton* fullButton() const { return full_; }
    QLineEdit* textField() const { return text_; }
    QLabel* notFoundLabel() const { return notFound_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* multiSearchButton() const { return multi_; }
    bool onOneLine() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void closeRequested();
    void multiSearchRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Kind { First, Next, Previous };
    void run(Kind kind);
    void showHit(const TableSearchResult& hit);
    int oneLineWidth() const;

    app::ui::MainWindow& mainWindow_;
    TableSearch finder_;
    QSpinBox* column_;
    QSpinBox* start_;
    QRadioButton* partial_;
    QRadioButton* full_;
    QLineEdit* text_;
    QPushButton* close_;
    QPushButton* multi_;
    QLabel* notFound_;
    QWidget* options_;   // column, row and the match kind
    QWidget* searchRow_; // the text and the buttons
    QBoxLayout* layout_;
};

} // namespace gridora::tools::ui
