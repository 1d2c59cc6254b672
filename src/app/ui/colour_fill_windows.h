#pragma once

#include "app/colour_fill.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace gridora::app {
class Grid;
}

namespace gridora::app::ui {

// "Заливка (выделите ячейки и выберите цвет)": colour buttons for the selection, clearing all fill,
// colouring rows by their empty cells and highlighting long cells of a column. The window only asks;
// the tool does the work on the active tab.
class FillWindow final : public QWidget {
    Q_OBJECT
public:
    explicit FillWindow(QWidget* parent = nullptr);

    // The colour buttons in the window's order (two rows of four), with their codes.
    const QList<QPair<QPushButton*, int>>& colourButtons() const { return colourButtons_; }
    QPushButton* clearButton() const { return clearButton_; }
    QPushButton* infoButton() const { return infoButton_; }
    QPushButton* emptyRowsButton() const { return emptyRowsButton_; }
    QPushButton* longCellsButton() const { return longCellsButton_; }
    QSpinBox* startColumnSpin() const { return startColumnSpin_; }
    QSpinBox* longColumnSpin() const { return longColumnSpin_; }
    QSpinBox* maxLengthSpin() const { return maxLengthSpin_; }

signals:
    void colourChosen(int code);
    void clearRequested();
    void infoRequested();
    void emptyRowsRequested(int startColumn);
    void longCellsRequested(int col, int maxLength);
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QPair<QPushButton*, int>> colourButtons_;
    QPushButton* clearButton_;
    QPushButton* infoButton_;
    QPushButton* emptyRowsButton_;
    QPushButton* longCellsButton_;
    QSpinBox* startColumnSpin_;
    QSpinBox* longColumnSpin_;
    QSpinBox* maxLengthSpin_;
};

// The fill map of a table: one pixel line per row, one bar per column, white for an empty cell, green
// for a filled one, red for one longer than `longerThan` characters (when above 0). The picture is
// `clientWidth` wide, or wider when the bars need more room.
QImage drawFillMap(const Grid& grid, const FillMapGeometry& geometry, int clientWidth, int longerThan);
// The strip above the map with the column numbers at the bars.
QImage drawFillMapHeader(const FillMapGeometry& geometry, int width);
constexpr int kFillMapHeaderHeight = 14;

// "Карта заполненности таблицы": the map in a vertically scrolling box. Moving the pointer shows the row
// under it; a press asks the tool to scroll the grid there; the wheel moves the map by 4 rows a notch.
class FillMapWindow final : public QWidget {
    Q_OBJECT
public:
    explicit FillMapWindow(QWidget* parent = nullptr);

    int mapClientWidth() const;
    int longerThan() const;
    void showMap(const QImage& map, const QImage& header);
    const QImage& map() const { return map_; }

    QPushButton* drawButton() const { return drawButton_; }
    QSpinBox* longerThanSpin() const { return longerThanSpin_; }
    QLabel* rowLabel() const { return rowLabel_; }
    QLabel* mapLabel() const { return mapLabel_; }
    QScrollArea* scrollArea() const { return scrollArea_; }

signals:
    void mapRequested();
    // A press on the map at picture line `line` (0 is row 1) and x.
    void mapPressed(int line, int x);
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* drawButton_;
    QSpinBox* longerThanSpin_;
    QLabel* rowLabel_;
    QLabel* headerLabel_;
    QLabel* mapLabel_;
    QScrollArea* scrollArea_;
    QImage map_;
};

} // namespace gridora::app::ui
