#pragma once

#include "product/product_options.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

class FailedValuesWindow;

// "Работа с опциями товаров": maps the table's characteristic columns to the option names of the shop's
// admin panel, checks the values of one column against the allowed values (or as numbers), rewrites the
// column with replace rules, and works with the failed parts of a value in "Работа с непрошедшими
// значениями".
class ProductOptionsWindow final : public QDialog {
    Q_OBJECT
public:
    explicit ProductOptionsWindow(app::ui::MainWindow& mainWindow);

    // The option names read from an admin page (the web page preview's attribute panel); replaceList
    // empties the list first. The colouring follows, and with replaceList the column list.
    void takeOptions(const QList<AdminOption>& options, bool replaceList);

    // Commands.
    void colourOptions();          // option names against headers
    void buildColumnList();        // "GET"
    void loadColumnValues();       // the values of the column selected in the column list
    void checkValues();            // in the chosen mode
    void pasteAllowedValues();     // "Вставить опции из буфера"
    void assignHeader();           // ">"
    void deleteColumn();           // "Del"
    void replaceInColumn();        // "Заменить"
    void chooseValue(int item);    // a click on a value
    void openOptionPage(int item); // a double click on an option name
    void selectSharedWords(QListWidget* from);
    void addFailedValue();
    void deleteFailedValue();
    void replaceFailedValue();

    OptionCheckMode mode() const;
    void setMode(OptionCheckMode mode);
    // The column the value list shows (grid column), 0 before any was loaded.
    int loadedColumn() const;

    // The admin prefix put before an option's link, and the clipboard's text; set by the tool (tests
    // put their own).
    std::function<QString()> adminPrefix;
    std::function<QString()> clipboardText;

    QSpinBox* firstColumnSpin() const { return firstColumnSpin_; }
    QListWidget* optionList() const { return lists_[0]; }
    QListWidget* columnList() const { return lists_[1]; }
    QListWidget* allowedList() const { return lists_[2]; }
    QListWidget* valueList() const { return lists_[3]; }
    QPlainTextEdit* rulesEdit() const { return rulesEdit_; }
    QLabel* foundLabel() const { return foundLabel_; }
    QLabel* validityLabel() const { return validityLabel_; }
    QPushButton* replaceButton() const { return replaceButton_; }
    FailedValuesWindow* failedValuesWindow();
    const QStringList& optionLinks() const { return optionLinks_; }
    QList<int> colourCodes(const QListWidget* list) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void openAddressRequested(const QString& address);
    void recalculationRequested(int column, int startRow);
    void helpRequested();

private:
    void setCodes(QListWidget* list, const QList<int>& codes);
    void refreshValues(); // "Обновить": the value list again, then the check
    void setRules(const QString& rules, int cursor);
    static QStringList texts(const QListWidget* list);

    app::ui::MainWindow& mainWindow_;
    QStringList optionLinks_;   // t_F29_LB1Data
    QList<int> columnNumbers_;  // t_F29_LB2Data
    int firstColumnCached_ = 0; // t_SE1CachedValue: the first characteristic column of the list
    int valuesParentItem_ = -1; // t_F29LB5ParentItemIndex
    QPointer<FailedValuesWindow> failedValues_;

    QSpinBox* firstColumnSpin_;
    QListWidget* lists_[4];
    QLineEdit* searchEdits_[4];
    QButtonGroup* modes_;
    QPlainTextEdit* rulesEdit_;
    QPushButton* replaceButton_;
    QLabel* foundLabel_;
    QLabel* validityLabel_;
};

} // namespace gridora::product::ui
