/*
 * Builds the restructuring dialog and runs one of three table conversions on the active tab. Each
 * page's run button leads to runMethod(), which copies the page's settings, hands the conversion
 * to runTableTool() and then shows how it ended in the gauge, the label and the main window. The
 * run is synchronous: its progress comes back through Gauge, which pumps the event loop so that a
 * click on the stop button can reach stop(). The two sides share stopRequested_, set by stop(),
 * read by the run through stopped() and cleared when a run starts. As events are handled in the
 * middle of a run, running() guards against starting a second one or wiping the display.
 */
#include "tools/ui/table_restructuring_window.h"

#include "app/notifier.h"
#include "app/progress.h"
#include "app/run_end.h"
#include "app/ui/main_window.h"
#include "app/ui/run_controls.h"
#include "app/workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gridora::tools::ui {

// The window's gauge as the run's progress; it lets the window answer (the stop button) while it moves.
class TableRestructuringWindow::Gauge final : public app::ProgressSink {
public:
    // Holds only a reference to the window, so it must not outlive it; runMethod() keeps it on its
    // stack for a single run.
    explicit Gauge(TableRestructuringWindow& window) : window_(window) {}
    void start() override {
        // A stop asked for in an earlier run would otherwise end this one at its first check.
        window_.stopRequested_ = false;
        window_.controls_->begin();
        pumped_.start();
    }
    void setPercent(int percent) override {
        // The new value is set before events are handled, so the repaint in the same pump can
        // already show it.
        window_.controls_->setPercent(percent);
        // Pending messages are handled as the run starts and then every 30 ms.
        if (!pumpedOnce_ || pumped_.elapsed() >= 30) {
            pumpedOnce_ = true;
            // Clicks, edits and window closing are delivered here, inside the run, so code that
            // calls setPercent() must expect the window's state to change across the call.
            QApplication::processEvents();
            // Restarting after the events were handled leaves their own duration out of the
            // interval. With calls at 0, 10 and 31 ms and quick handling, the first and the third
            // pump and the second does not.
            pumped_.restart();
        }
    }
    bool stopped() const override { return window_.stopRequested_; }
    void finishing() override { window_.controls_->finishing(); }

private:
    TableRestructuringWindow& window_;
    QElapsedTimer pumped_;
    // Starts false in each Gauge, so the first setPercent() of a run pumps at once without waiting
    // for the interval.
    bool pumpedOnce_ = false;
};

namespace {
const QString kStartColumnLabel = QStringLiteral("С какого по счету столбца идут характеристики в таблице");
const QString kPairsHint =
    QStringLiteral("преобразовать таблицу с именами характеристик в строке заголовка в таблицу с именами "
                   "характеристик и их значениями в соседних ячейках (клик для подробной информации)");
} // namespace

// The main window is the Qt parent, which owns the dialog and keeps it above itself. The dialog is
// not modal, so the table stays usable while it is open.
TableRestructuringWindow::TableRestructuringWindow(app::ui::MainWindow& mainWindow)
    : QDialog(&mainWindow, Qt::Tool), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral(" Перестройка таблицы"));
    setModal(false);

    // The three text fields exist once, not per page, and are made before the loop because the
    // first and third pages place them in their forms.
    nameHeaderEdit_ = new QLineEdit;
    nameHeaderEdit_->setObjectName(QStringLiteral("nameHeaderEdit"));
    valueHeaderEdit_ = new QLineEdit;
    valueHeaderEdit_->setObjectName(QStringLiteral("valueHeaderEdit"));
    separatorEdit_ = new QLineEdit;
    separatorEdit_->setObjectName(QStringLiteral("separatorEdit"));
    separatorEdit_->setToolTip(QStringLiteral(
        "Символ, через который добавлять значения характеристик ({br} для обозначения переноса "
        "строки)"));

    // In the order of Method: the loop index picks the caption, the widgets and the method alike,
    // so a new or moved method has to change here and in the enum together.
    static const char16_t* kPageCaptions[] = {u"Имена характеристик из заголовков в новые столбцы",
                                              u"Имена характеристик из ячеек в заголовки",
                                              u"Имена характеристик из заголовков в ячейки"};
    pages_ = new QTabWidget;
    // The captions stay whole: the window is as wide as its tabs.
    pages_->tabBar()->setElideMode(Qt::ElideNone);
    pages_->setUsesScrollButtons(false);
    for (int i = 0; i < 3; ++i) {
        startSpins_[i] = new QSpinBox;
        startSpins_[i]->setObjectName(QStringLiteral("startColumnSpin%1").arg(i));
        startSpins_[i]->setRange(1, kRestructuringColumnMax);
        runButtons_[i] = new QPushButton(QStringLiteral("Выполнить перестроение таблицы"));
        runButtons_[i]->setObjectName(QStringLiteral("runButton%1").arg(i));
        // Push buttons in a QDialog are auto-default, so without this Enter in a text field or
        // spin box could press one and start a run.
        runButtons_[i]->setAutoDefault(false);
        helpButtons_[i] = new QPushButton(QStringLiteral("Справка"));
        helpButtons_[i]->setObjectName(QStringLiteral("helpButton%1").arg(i));
        helpButtons_[i]->setAutoDefault(false);
        if (i < 2)
            helpButtons_[i]->setToolTip(kPairsHint);

        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        form->addRow(kStartColumnLabel, startSpins_[i]);
        if (i == 0) {
            form->addRow(QStringLiteral("Заголовок столбцов с именами"), nameHeaderEdit_);
            form->addRow(QStringLiteral("Заголовок столбцов со значениями"), valueHeaderEdit_);
        } else if (i == 2) {
            form->addRow(QStringLiteral("Разделитель имени и значения"), separatorEdit_);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(runButtons_[i]);
        buttons->addStretch();
        buttons->addWidget(helpButtons_[i]);
        form->addRow(buttons);
        pages_->addTab(page, QString::fromUtf16(kPageCaptions[i]));

        // Copied into the click handler by value, as the loop index is gone by the time a button
        // is clicked.
        const Method method = Method(i);
        connect(runButtons_[i], &QPushButton::clicked, this, [this, method] { runMethod(method); });
        connect(helpButtons_[i], &QPushButton::clicked, this, &TableRestructuringWindow::helpRequested);
    }

    gauge_ = new QProgressBar;
    gauge_->setObjectName(QStringLiteral("gauge"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    stopButton_ = new QPushButton(QStringLiteral("Остановить"));
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    stopButton_->setAutoDefault(false);
    stopButton_->setEnabled(false);
    connect(stopButton_, &QPushButton::clicked, this, &TableRestructuringWindow::stop);
    // Built after the buttons and the gauge because it takes their pointers. The run buttons of
    // all three pages go in, not just that of the page shown.
    controls_ = std::make_unique<app::ui::RunControls>(
        QList<QAbstractButton*>{runButtons_[0], runButtons_[1], runButtons_[2]}, stopButton_, gauge_);

    endLabel_ = new QLabel;
    endLabel_->setObjectName(QStringLiteral("endLabel"));
    // The window repeats the main window's end-of-run message and lets it go with it, the gauge too.
    connect(&mainWindow_, &app::ui::MainWindow::runEndCleared, this, [this] {
        endLabel_->clear();
        controls_->reset();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(gauge_, 1);
    bottom->addWidget(stopButton_);
    layout->addLayout(bottom);
    layout->addWidget(endLabel_);

    // Filling the fields through setSettings() keeps the defaults in RestructuringSettings alone.
    // All three methods are needed: each sets its own start column, the first also the two header
    // texts and the third the separator.
    const RestructuringSettings defaults;
    for (int i = 0; i < 3; ++i)
        setSettings(Method(i), defaults);
}

// Only the start column depends on the method; the text fields are read whichever method is asked
// for, so the result for the second page also carries the header texts and the separator.
RestructuringSettings TableRestructuringWindow::settings(Method method) const {
    RestructuringSettings s;
    s.startColumn = startSpins_[int(method)]->value();
    s.nameHeader = nameHeaderEdit_->text();
    s.valueHeader = valueHeaderEdit_->text();
    s.separator = separatorEdit_->text();
    return s;
}

// Writes only the fields that belong to the method's page and ignores the rest of the struct. A
// start column outside 1 to kRestructuringColumnMax is clamped by the spin box, so settings() may
// return another number than was given.
void TableRestructuringWindow::setSettings(Method method, const RestructuringSettings& s) {
    startSpins_[int(method)]->setValue(s.startColumn);
    if (method == Method::HeaderNamesToPairs) {
        nameHeaderEdit_->setText(s.nameHeader);
        valueHeaderEdit_->setText(s.valueHeader);
    } else if (method == Method::HeaderNamesIntoCells) {
        separatorEdit_->setText(s.separator);
    }
}

// Only asks for the stop: the run ends when it next checks stopped(). The button goes grey at once
// to show that the click was taken.
void TableRestructuringWindow::stop() {
    stopRequested_ = true;
    stopButton_->setEnabled(false);
}

TableToolOutcome TableRestructuringWindow::runMethod(Method method) {
    QPushButton* button = runButtons_[int(method)];
    // Covers direct calls as well as clicks. A run handles events while it works, so a second call
    // can arrive before the first has returned; it gets a default outcome and changes nothing.
    if (!button->isEnabled() || controls_->running())
        return {};
    // Taken once before the run, so that edits made in the fields while events are pumped do not
    // alter a conversion half way through.
    const RestructuringSettings s = settings(method);
    app::Workspace& workspace = mainWindow_.workspace();
    // The tab is fixed here because the user may switch tabs during the run; the end message below
    // must still go to the tab that was worked on.
    const int slot = workspace.activeIndex();
    Gauge gauge(*this);
    // Messages held for the end of the run are let go only by release() below, after the end text
    // has been set in both places.
    app::HeldMessages closingMessages(mainWindow_.notifier());
    const TableToolOutcome outcome = runTableTool(
        workspace, slot, TableToolFrame{}, true,
        [method, &s](TableToolRun& run) {
            switch (method) {
            case Method::HeaderNamesToPairs:
                headerNamesToPairs(run, s);
                break;
            case Method::PairsToHeaderNames:
                pairsToHeaderNames(run, s);
                break;
            case Method::HeaderNamesIntoCells:
                headerNamesIntoCells(run, s);
                break;
            }
        },
        gauge, closingMessages);
    if (outcome.busy) {
        mainWindow_.notifier().show(app::kTableBusyMessage, app::MessageKind::Warning);
        return outcome;
    }
    // From here on only a run that took place is reported; the earlier returns leave the gauge
    // value and the end label as they are.
    if (!outcome.ran)
        return outcome;
    // Ends the running state before the gauge gets its final value, so nothing done by end() can
    // replace percentDone. A run stopped at 40 leaves the bar at 40.
    controls_->end();
    // The gauge stays where the run got: full when done, at the rows kept when stopped.
    gauge_->setValue(outcome.percentDone);
    const QString text = app::runEndText(outcome.runEnd(true));
    mainWindow_.showRunEnd(slot, text);
    endLabel_->setText(text);
    closingMessages.release();
    return outcome;
}

QString TableRestructuringWindow::endText() const {
    return endLabel_->text();
}

void TableRestructuringWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window, and must keep the last result. A dialog closed and reopened during a run must keep
    // its live progress too, hence the check of running().
    if (!controls_->running() && !event->spontaneous()) {
        controls_->reset();
        endLabel_->clear();
    }
}

} // namespace gridora::tools::ui
