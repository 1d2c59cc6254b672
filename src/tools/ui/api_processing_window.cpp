/*
 * Builds a modeless form for a run that posts cells to a web script, and shows that run's progress
 * and result. The settings go from the widgets to the run when it starts; the run reports back
 * through its progressed and finished signals, which update the stop button and the status label.
 * The run button is disabled from a successful start until the finished signal. The tab slot
 * stored at the start decides where the closing message goes, whichever tab is active by then.
 */
#include "tools/ui/api_processing_window.h"

#include "app/notifier.h"
#include "app/run_end.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

namespace gridora::tools::ui {

ApiProcessingWindow::ApiProcessingWindow(app::ui::MainWindow& mainWindow, app::FormPoster poster)
    : QDialog(&mainWindow, Qt::Tool), mainWindow_(mainWindow),
      run_(new ApiProcessingRun(mainWindow.workspace(), std::move(poster), this)) {
    setWindowTitle(QStringLiteral(" Обработка PHP скриптом или Api"));
    setModal(false);

    columnSpin_ = new QSpinBox;
    columnSpin_->setObjectName(QStringLiteral("columnSpin"));
    // The full int range lets setSettings() and settings() carry a zero or negative column through
    // unchanged; a narrower range would silently clamp it.
    columnSpin_->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    columnSpin_->setToolTip(QStringLiteral("Какой столбец обрабатывать"));
    startRowSpin_ = new QSpinBox;
    startRowSpin_->setObjectName(QStringLiteral("startRowSpin"));
    startRowSpin_->setRange(1, std::numeric_limits<int>::max());
    startRowSpin_->setToolTip(QStringLiteral("С какой строки начинать"));
    urlEdit_ = new QLineEdit;
    urlEdit_->setObjectName(QStringLiteral("urlEdit"));
    urlEdit_->setToolTip(QStringLiteral("Адрес скрипта"));
    parameterEdit_ = new QLineEdit;
    parameterEdit_->setObjectName(QStringLiteral("parameterEdit"));
    parameterEdit_->setToolTip(
        QStringLiteral("Имя параметра, с которым будет передаваться содержимое ячейки"));
    utf8Check_ = new QCheckBox(QStringLiteral("UTF8"));
    utf8Check_->setObjectName(QStringLiteral("utf8Check"));
    runButton_ = new QPushButton(QStringLiteral("выполнить"));
    runButton_->setObjectName(QStringLiteral("runButton"));
    stopButton_ = new QPushButton(QStringLiteral("остановить"));
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    stopButton_->hide();
    helpButton_ = new QPushButton(QStringLiteral("Справка"));
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    // Push buttons in a QDialog are auto-default, so Enter in the address or parameter field would
    // press one of them. Switching this off keeps Enter from starting a run.
    for (QPushButton* b : {runButton_, stopButton_, helpButton_})
        b->setAutoDefault(false);
    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setWordWrap(true);

    auto* form = new QFormLayout(this);
    auto* place = new QHBoxLayout;
    place->addWidget(columnSpin_);
    place->addWidget(startRowSpin_);
    form->addRow(QStringLiteral("Столбец и начальная строка"), place);
    form->addRow(QStringLiteral("Адрес скрипта"), urlEdit_);
    form->addRow(QStringLiteral("Имя параметра"), parameterEdit_);
    form->addRow(utf8Check_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(runButton_);
    buttons->addWidget(stopButton_);
    buttons->addStretch();
    buttons->addWidget(helpButton_);
    form->addRow(buttons);
    form->addRow(statusLabel_);

    connect(runButton_, &QPushButton::clicked, this, &ApiProcessingWindow::runProcessing);
    // The button is disabled at once so that a stop is requested once per run; the window returns
    // to its idle look only when the finished signal reaches runFinished().
    connect(stopButton_, &QPushButton::clicked, this, [this] {
        stopButton_->setEnabled(false);
        run_->stop();
    });
    connect(helpButton_, &QPushButton::clicked, this, &ApiProcessingWindow::helpRequested);
    connect(run_, &ApiProcessingRun::progressed, this, &ApiProcessingWindow::showProgress);
    connect(run_, &ApiProcessingRun::finished, this, &ApiProcessingWindow::runFinished);
    // The window repeats the main window's end-of-run message and lets it go with it.
    connect(&mainWindow_, &app::ui::MainWindow::runEndCleared, statusLabel_, &QLabel::clear);
    setSettings(ApiProcessingSettings{});
}

ApiProcessingSettings ApiProcessingWindow::settings() const {
    ApiProcessingSettings s;
    s.column = columnSpin_->value();
    s.startRow = startRowSpin_->value();
    s.url = urlEdit_->text();
    s.parameter = parameterEdit_->text();
    s.utf8 = utf8Check_->isChecked();
    return s;
}

void ApiProcessingWindow::setSettings(const ApiProcessingSettings& s) {
    columnSpin_->setValue(s.column);
    startRowSpin_->setValue(s.startRow);
    urlEdit_->setText(s.url);
    parameterEdit_->setText(s.parameter);
    utf8Check_->setChecked(s.utf8);
}

// When start() refuses, the window stays as it was, with the button enabled and the old status
// text in place. After a successful start the active tab's slot is remembered, because the user
// may switch tabs while requests are under way.
void ApiProcessingWindow::runProcessing() {
    if (run_->running())
        return;
    app::Workspace& workspace = mainWindow_.workspace();
    if (!run_->start(workspace.activeIndex(), settings(), mainWindow_.notifier()))
        return;
    runSlot_ = workspace.activeIndex();
    runButton_->setEnabled(false);
    // A run that was stopped left this button disabled, so it has to be enabled again before it is
    // shown.
    stopButton_->setEnabled(true);
    stopButton_->show();
    statusLabel_->clear();
    // Shows the total before the first progress signal, for example "0/120 остановить".
    showProgress(0, run_->summary().total);
}

void ApiProcessingWindow::showProgress(int processed, int total) {
    stopButton_->setText(QStringLiteral("%1/%2 остановить").arg(processed).arg(total));
}

void ApiProcessingWindow::runFinished(const ApiProcessingSummary& summary) {
    runButton_->setEnabled(true);
    stopButton_->hide();
    stopButton_->setText(QStringLiteral("остановить"));
    app::RunEnd end;
    end.stopped = summary.stopped;
    // The product is taken in 64 bits, since 30,000,000 cells times 100 would overflow an int. The
    // division rounds down: 1 of 3 gives 33. The check on the total prevents a division by zero.
    if (summary.stopped && summary.total > 0)
        end.percentDone = int(qint64(summary.processed) * 100 / summary.total);
    end.changes.changedCells = summary.changed;
    const QString text =
        app::runEndText(end) +
        QStringLiteral(". Обработано ячеек: %1 из %2").arg(summary.written).arg(summary.total);
    // The tab may have been closed during the run, so its slot is checked before the main window
    // is given a message for it. The label below gets the text in either case.
    if (runSlot_ >= 0 && mainWindow_.workspace().isAlive(runSlot_))
        mainWindow_.showRunEnd(runSlot_, text);
    statusLabel_->setText(text);
    if (summary.failed > 0) {
        app::ui::AskingWindow asking(*this); // the run's message, wherever the user works meanwhile
        mainWindow_.notifier().show(apiFailureMessage(summary), app::MessageKind::Warning);
    }
}

} // namespace gridora::tools::ui
