#pragma once

#include <QDialog>

class QSpinBox;
class QPushButton;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

class SharedWordsView;

// "Сравнение заголовков": colours the two title cells of every row of the active tab by how well the
// titles agree, and while shown draws the two titles of the row the user selects with their shared
// words highlighted.
class TitleComparisonWindow final : public QDialog {
    Q_OBJECT
public:
    explicit TitleComparisonWindow(app::ui::MainWindow& mainWindow);

    int firstColumn() const;
    int secondColumn() const;
    void setColumns(int first, int second);

    // "Подсветить ячейки таблицы".
    void colorizeRows();
    // Draws the titles of a row of the active tab.
    void F55HighLightSimillarWords(int ARow);

    SharedWordsView* wordsView() const { return wordsView_; }
    QPushButton* colorizeButton() const { return colorizeButton_; }
    QPushButton* helpButton() const { return helpButton_; }

signals:
    void helpRequested();

private:
    app::ui::MainWindow& mainWindow_;
    QSpinBox* firstColumnSpin_;
    QSpinBox* secondColumnSpin_;
    QPushButton* colorizeButton_;
    QPushButton* helpButton_;
    SharedWordsView* wordsView_;
};

} // namespace gridora::product::ui
