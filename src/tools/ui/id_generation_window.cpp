/*
 * Shows a non-modal window that collects a column, a start row, a first number, a step and an
 * overwrite flag, and fills the active tab's column from them. The widgets are the one store of
 * these settings: settings() reads them, setSettings() writes them, and generate() passes a fresh
 * reading to generateIds(). If that reports that it ran, the number of changed cells becomes the
 * closing text shown by the main window.
 */
#include "tools/ui/id_generation_window.h"

#include "app/run_end.h"
#include "app/ui/main_window.h"
#include "app/workspace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

namespace gridora::tools::ui {

namespace {
// Opens the whole int range, since a new spin box accepts just 0 to 99 and would clamp larger ids
// and negative steps. The box has no parent yet; the window's layout gives it one.
QSpinBox* unlimitedSpin(const QString& name) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return spin;
}
} // namespace

IdGenerationWindow::IdGenerationWindow(app::ui::MainWindow& mainWindow)
    : QDialog(&mainWindow, Qt::Tool), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral(" Генерация ID"));
    setModal(false);

    columnSpin_ = unlimitedSpin(QStringLiteral("columnSpin"));
    startRowSpin_ = new QSpinBox;
    startRowSpin_->setObjectName(QStringLiteral("startRowSpin"));
    startRowSpin_->setRange(1, kIdStartRowMax);
    firstIdSpin_ = unlimitedSpin(QStringLiteral("firstIdSpin"));
    stepSpin_ = unlimitedSpin(QStringLiteral("stepSpin"));
    overwriteCheck_ = new QCheckBox(QStringLiteral("Перезаписывать не пустые ячейки"));
    overwriteCheck_->setObjectName(QStringLiteral("overwriteCheck"));
    generateButton_ = new QPushButton(QStringLiteral("Добавить id"));
    generateButton_->setObjectName(QStringLiteral("generateButton"));
    helpButton_ = new QPushButton(QStringLiteral("Справка"));
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    // Push buttons in a dialog are auto-default, so Enter pressed in a number field would trigger
    // one of them. Turning this off keeps a fill from starting by accident.
    generateButton_->setAutoDefault(false);
    helpButton_->setAutoDefault(false);

    auto* form = new QFormLayout(this);
    auto* place = new QHBoxLayout;
    place->addWidget(columnSpin_);
    place->addWidget(startRowSpin_);
    form->addRow(QStringLiteral("Выберите колонку и начальную строку"), place);
    form->addRow(QStringLiteral("Начальное значение id"), firstIdSpin_);
    form->addRow(QStringLiteral("Шаг"), stepSpin_);
    form->addRow(overwriteCheck_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(generateButton_);
    buttons->addStretch();
    buttons->addWidget(helpButton_);
    form->addRow(buttons);

    connect(generateButton_, &QPushButton::clicked, this, &IdGenerationWindow::generate);
    connect(helpButton_, &QPushButton::clicked, this, &IdGenerationWindow::helpRequested);
    // The first values shown come from the struct's defaults, which keeps them defined in one
    // place.
    setSettings(IdGenerationSettings{});
}

IdGenerationSettings IdGenerationWindow::settings() const {
    IdGenerationSettings s;
    s.column = columnSpin_->value();
    s.startRow = startRowSpin_->value();
    s.firstId = firstIdSpin_->value();
    s.step = stepSpin_->value();
    s.overwrite = overwriteCheck_->isChecked();
    return s;
}

void IdGenerationWindow::setSettings(const IdGenerationSettings& s) {
    columnSpin_->setValue(s.column);
    startRowSpin_->setValue(s.startRow);
    // The value is clamped as a 64-bit number before the cast: 3000000000 becomes 2147483647,
    // where a bare cast would wrap to a negative id. The step is treated the same way.
    firstIdSpin_->setValue(
        int(std::clamp<qint64>(s.firstId, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    stepSpin_->setValue(
        int(std::clamp<qint64>(s.step, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    overwriteCheck_->setChecked(s.overwrite);
}

void IdGenerationWindow::generate() {
    app::Workspace& workspace = mainWindow_.workspace();
    // The slot is fixed before the run, so the end text goes to the tab that was filled.
    const int slot = workspace.activeIndex();
    const IdGenerationOutcome outcome = generateIds(workspace, slot, settings(), mainWindow_.notifier());
    // A run that did not take place leaves the end text alone; generateIds() has the notifier for
    // anything it needs to say.
    if (outcome.ran) {
        app::RunEnd end;
        end.changes.changedCells = outcome.changedCells;
        mainWindow_.showRunEnd(slot, app::runEndText(end));
    }
}

} // namespace gridora::tools::ui
