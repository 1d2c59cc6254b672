/*
 * Builds a modeless tool dialog over the main window that gathers a column, start row, factor,
 * operation and rounding digit and hands them to recalculatePrices for the active tab. The
 * controls themselves hold the state: settings() reads them and setSettings() writes them, with no
 * separate copy. The recalculate button runs recalculate(), which rewrites the factor field,
 * collects the settings and reports a run that took place to the main window. The help button is
 * just passed on as a signal.
 */
#include "tools/ui/price_recalculation_window.h"

#include "app/run_end.h"
#include "app/ui/main_window.h"
#include "app/workspace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <limits>

namespace gridora::tools::ui {

PriceRecalculationWindow::PriceRecalculationWindow(app::ui::MainWindow& mainWindow)
    : QDialog(&mainWindow, Qt::Tool), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral(" Пересчет цен"));
    setModal(false);

    // The widgets start without a parent. Adding them to the form layout installed on this dialog
    // reparents them, and Qt then deletes them with the window.
    columnSpin_ = new QSpinBox;
    columnSpin_->setObjectName(QStringLiteral("columnSpin"));
    // With the whole int range open, a column given to setSettings() comes back unchanged from
    // settings(); the start row is clamped to at least 1.
    columnSpin_->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    columnSpin_->setToolTip(QStringLiteral("Номер столбца"));
    startRowSpin_ = new QSpinBox;
    startRowSpin_->setObjectName(QStringLiteral("startRowSpin"));
    startRowSpin_->setRange(1, kPriceStartRowMax);
    startRowSpin_->setToolTip(QStringLiteral("Номер строки"));
    factorEdit_ = new QLineEdit;
    factorEdit_->setObjectName(QStringLiteral("factorEdit"));
    factorEdit_->setToolTip(QStringLiteral("множитель"));

    // The position is the operation's number, because settings() turns button i into
    // PriceOperation(i). Button 1, "/", gives PriceOperation(1), so a reordering here must follow
    // the enum.
    static const struct {
        const char16_t* caption;
        const char16_t* hint;
    } kOperations[] = {{u"*", u"Умножить"}, {u"/", u"Поделить"}, {u"-", u"Отнять"}, {u"+", u"Прибавить"}};
    auto* operations = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        operationButtons_[i] = new QRadioButton(QString::fromUtf16(kOperations[i].caption));
        operationButtons_[i]->setToolTip(QString::fromUtf16(kOperations[i].hint));
        operationButtons_[i]->setObjectName(QStringLiteral("operation%1").arg(i));
        operations->addWidget(operationButtons_[i]);
    }
    operations->addStretch();

    roundingSpin_ = new QSpinBox;
    roundingSpin_->setObjectName(QStringLiteral("roundingSpin"));
    roundingSpin_->setRange(kPriceRoundingMin, kPriceRoundingMax);
    roundingSpin_->setToolTip(
        QStringLiteral("Метод округления:\r\n-2 до сотых\r\n-1 до десятых\r\n0 до целых\r\n"
                       "1 до десятков\r\n2 до сотен"));
    recalculateButton_ = new QPushButton(QStringLiteral("Пересчитать"));
    recalculateButton_->setObjectName(QStringLiteral("recalculateButton"));
    helpButton_ = new QPushButton(QStringLiteral("Справка"));
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    // Push buttons in a QDialog are auto-default, so without this Enter in the factor field would
    // press one of them.
    recalculateButton_->setAutoDefault(false);
    helpButton_->setAutoDefault(false);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Столбец"), columnSpin_);
    form->addRow(QStringLiteral("Начальная строка"), startRowSpin_);
    form->addRow(QStringLiteral("Множитель"), factorEdit_);
    form->addRow(QStringLiteral("Действие"), operations);
    form->addRow(QStringLiteral("Округление"), roundingSpin_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(recalculateButton_);
    buttons->addStretch();
    buttons->addWidget(helpButton_);
    form->addRow(buttons);

    connect(recalculateButton_, &QPushButton::clicked, this, &PriceRecalculationWindow::recalculate);
    connect(helpButton_, &QPushButton::clicked, this, &PriceRecalculationWindow::helpRequested);
    // Needs every control to exist. It also checks the first operation, and the exclusive radio
    // group then keeps one checked.
    setSettings(PriceRecalculationSettings{});
}

PriceRecalculationSettings PriceRecalculationWindow::settings() const {
    PriceRecalculationSettings s;
    s.column = columnSpin_->value();
    s.startRow = startRowSpin_->value();
    s.factor = factorEdit_->text();
    for (int i = 0; i < 4; ++i)
        if (operationButtons_[i]->isChecked())
            s.operation = PriceOperation(i);
    s.roundingDigit = roundingSpin_->value();
    return s;
}

void PriceRecalculationWindow::setSettings(const PriceRecalculationSettings& s) {
    columnSpin_->setValue(s.column);
    startRowSpin_->setValue(s.startRow);
    factorEdit_->setText(s.factor);
    // Checking one button unchecks its siblings. The operation indexes the array directly, so it
    // must be 0 to 3.
    operationButtons_[int(s.operation)]->setChecked(true);
    roundingSpin_->setValue(s.roundingDigit);
}

void PriceRecalculationWindow::recalculate() {
    // Must come before settings() below, which reads the same field: the run gets the normalised
    // text and the user sees what was used.
    factorEdit_->setText(normalizedPriceFactor(factorEdit_->text()));
    app::Workspace& workspace = mainWindow_.workspace();
    // Kept for the whole run, so the closing message goes to the tab that was recalculated.
    const int slot = workspace.activeIndex();
    const PriceRecalculationOutcome outcome =
        recalculatePrices(workspace, slot, settings(), mainWindow_.notifier());
    if (outcome.ran) {
        app::RunEnd end;
        end.changes.changedCells = outcome.changedCells;
        mainWindow_.showRunEnd(slot, app::runEndText(end));
    }
}

} // namespace gridora::tools::ui
