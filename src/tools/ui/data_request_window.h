#pragma once

#include "tools/data_request.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gridora::tools::ui {

class TableToolsTool;

// The small window that asks for the separator of a column split or join. "Выполнить" remembers the
// separator, hands the request to the table tools window (which runs it and closes when it ends) and
// closes; "Отмена" and Esc close it.
class DataRequestWindow final : public QDialog {
    Q_OBJECT
public:
    DataRequestWindow(TableToolsTool& tool, QWidget* parent = nullptr);

    // Shows the window for a prepared request with the remembered separator, selected.
    void ask(const DataRequest& request, const QString& separator);
    // "Выполнить".
    void carryOut();

    const DataRequest& request() const { return request_; }
    QLabel* promptLabel() const { return prompt_; }
    QLineEdit* separatorEdit() const { return separator_; }
    QPushButton* runButton() const { return runButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    TableToolsTool& tool_;
    DataRequest request_;
    QLabel* prompt_;
    QLineEdit* separator_;
    QPushButton* runButton_;
    QPushButton* cancelButton_;
};

} // namespace gridora::tools::ui
