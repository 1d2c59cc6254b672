#pragma once

#include "product/manual_matching.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace gridora::product::ui {

// "Ручное сопоставление товаров": the key values of the added table (left) and of the main table (right);
// selecting a main value ranks the added values by the words they share with it, drawn with the shared
// words on lime; "Добавить данные" (or Space in the left list) copies the chosen added row's cells into
// every main row with the selected value. Space in the right list toggles a value's done mark.
class ManualMatchingWindow final : public QDialog {
    Q_OBJECT
public:
    explicit ManualMatchingWindow(QWidget* parent = nullptr);

    // The two tables: the merge window's added table and the active tab's.
    void setTableSources(std::function<const app::Grid*()> added, std::function<const app::Grid*()> main);

    ManualMatchingSettings settings() const;
    void setCorrespondences(const QString& text);

    // "Получить данные" of each panel.
    void fillAddedList();
    void fillMainList();
    // A click on a main value: ranks the added values against it.
    void selectMainValue(int index);
    void toggleDone(int index);
    bool isDone(int index) const;

    // The value an item of the left list stands for (kept whole, "|" and all).
    QString addedValueOf(int index) const;
    // The words and shared flags an item of the left list is drawn with (empty before ranking).
    QStringList drawnWords(int index) const;
    QList<bool> drawnShared(int index) const;

    QListWidget* addedList() const { return addedList_; }
    QListWidget* mainList() const { return mainList_; }
    QPushButton* addedFillButton() const { return addedFillButton_; }
    QPushButton* mainFillButton() const { return mainFillButton_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    QLabel* resultLabel() const { return resultLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    QSpinBox* addedKeySpin() const { return addedKeySpin_; }
    QSpinBox* mainKeySpin() const { return mainKeySpin_; }

signals:
    // "Добавить данные" with both selections made: the main value and the added value.
    void addRequested(const QString& mainValue, const QString& addedValue);
    // "Добавить данные" without both selections.
    void selectionMissing();
    void helpRequested();

public:
    // The outcome of an add: the rows written and the done mark of the selected main value.
    void showResult(const QList<int>& rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestAdd();
    void showHeaderOf(const app::Grid* grid, int column);

    std::function<const app::Grid*()> addedTable_;
    std::function<const app::Grid*()> mainTable_;
    QStringList addedValues_; // every added row's key, empty ones too, in row order
    QList<RankedValue> ranked_;
    QSpinBox* addedKeySpin_;
    QSpinBox* addedHeaderSpin_;
    QSpinBox* mainKeySpin_;
    QSpinBox* mainHeaderSpin_;
    QPushButton* addedFillButton_;
    QPushButton* mainFillButton_;
    QPushButton* addButton_;
    QPushButton* helpButton_;
    QLabel* valueLabel_;
    QLabel* resultLabel_;
    QPlainTextEdit* memo_;
    QListWidget* addedList_;
    QListWidget* mainList_;
};

} // namespace gridora::product::ui
