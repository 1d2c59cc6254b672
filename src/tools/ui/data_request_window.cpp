/*
 * Asks for a separator and then starts a column split or merge with it. ask() stores the request
 * and shows the window; carryOut() checks the input, remembers the separator in the tool and
 * passes on a ColumnToolRequest. ask() has to come first, because carryOut() works on the stored
 * request.
 */
#include "tools/ui/data_request_window.h"

#include "app/notifier.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_windows.h"
#include "tools/ui/table_tools_tool.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gridora::tools::ui {

DataRequestWindow::DataRequestWindow(TableToolsTool& tool, QWidget* parent) : QDialog(parent), tool_(tool) {
    setWindowTitle(kDataRequestCaption);
    // Non-modal, so the table stays usable while the window is open.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(this);
    separator_ = new QLineEdit(this);
    runButton_ = new QPushButton(QStringLiteral("Выполнить"), this);
    cancelButton_ = new QPushButton(QStringLiteral("Отмена"), this);
    runButton_->setDefault(true);
    layout->addWidget(prompt_);
    layout->addWidget(separator_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(runButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(runButton_, &QPushButton::clicked, this, &DataRequestWindow::carryOut);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void DataRequestWindow::ask(const DataRequest& request, const QString& separator) {
    request_ = request;
    setWindowTitle(kDataRequestCaption);
    // An empty prompt keeps the text of the previous request.
    if (!request.prompt.isEmpty())
        prompt_->setText(request.prompt);
    separator_->setText(separator);
    app::ui::showToolWindow(*this);
    separator_->setFocus();
    // Typing at once replaces the suggested separator.
    separator_->selectAll();
}

void DataRequestWindow::carryOut() {
    const QString separator = separator_->text();
    if (request_.action == DataRequestAction::splitColumn) {
        tool_.rememberSeparator(separator);
        // Splitting needs a separator, so the window stays open for another try.
        if (separator.isEmpty()) {
            tool_.mainWindow().notifier().show(kSplitNeedsSeparatorMessage, app::MessageKind::Information);
            return;
        }
    } else {
        // Without columns there is nothing to merge; the window stays open.
        if (request_.columns.isEmpty())
            return;
        tool_.rememberSeparator(separator); // an empty separator joins the values directly
    }
    ColumnToolRequest order;
    order.action = request_.action;
    order.columns = request_.columns;
    order.separator = separator;
    // The order is complete by now, so the window can close before the run starts.
    close();
    tool_.runRequest(order);
}

} // namespace gridora::tools::ui
