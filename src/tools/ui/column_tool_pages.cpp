/*
 * Builds the pages of the column tools and adds their units to the table tools. A run reads the
 * page's widgets into a settings struct and passes it to the matching column function. Joining,
 * splitting and naming columns also register project settings items, which read settings() and
 * write single fields through change(). The join and split pages can be filled from a
 * ColumnToolRequest as well, which replaces what their fields held before.
 */
#include "tools/ui/column_tool_pages.h"

#include "project/settings_registry.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"

#include <QTabWidget>
#include <limits>

namespace gridora::tools::ui {

using project::SettingItem;

namespace {

// The largest int; unboundedSpin() derives the smallest one from it.
constexpr int kUnbounded = std::numeric_limits<int>::max();

class JoinColumnsUnit final : public TableToolUnitOf<JoinColumnsSettings, JoinColumnsPage> {
public:
    JoinColumnsUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::joinColumns)) {}
    void registerItems(project::SettingsRegistry& items) override {
        using S = JoinColumnsSettings;
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT8"), [this] { return settings().columns; },
            [this](const QString& v) { change([&](S& s) { s.columns = v; }); }));
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT7"), [this] { return settings().separator; },
            [this](const QString& v) { change([&](S& s) { s.separator = v; }); }));
        // The limits 1 and kJoinFirstRowMax are the same as those of the page's spin box. Keep the
        // two in step, or the field would clamp a value the item accepts.
        items.add(SettingItem::integer(
            QStringLiteral("F11_SPIN5"), [this] { return settings().firstRow; },
            [this](int v) { change([&](S& s) { s.firstRow = v; }); }, 1, kJoinFirstRowMax));
        items.add(SettingItem::flag(
            QStringLiteral("F11_CHCK7"), [this] { return settings().deleteColumns; },
            [this](bool v) { change([&](S& s) { s.deleteColumns = v; }); }));
    }
};

// Only the separator becomes an item. The part limit and the empty parts flag live on the page and
// are not registered here.
class SplitColumnUnit final : public TableToolUnitOf<SplitColumnSettings, SplitColumnPage> {
public:
    SplitColumnUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::splitColumn)) {}
    void registerItems(project::SettingsRegistry& items) override {
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT6"), [this] { return settings().separator; },
            [this](const QString& v) { change([&](SplitColumnSettings& s) { s.separator = v; }); }));
    }
};

class ColumnNamesUnit final : public TableToolUnitOf<ColumnNamesSettings, ColumnNamesPage> {
public:
    ColumnNamesUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::columnNames)) {}
    void registerItems(project::SettingsRegistry& items) override {
        using S = ColumnNamesSettings;
        // The three numbers share one loop through pointers to members. Their items get no limits,
        // in line with the spin boxes, which accept the full int range.
        const std::pair<const char*, int S::*> numbers[] = {
            {"F11_SPIN4", &S::first}, {"F11_SPIN6", &S::last}, {"F11_SPIN7", &S::step}};
        for (const auto& [tag, member] : numbers) {
            // The pointer to member is copied into both callbacks, since the array is gone by the
            // time they run. F11_SPIN7, for example, reads and writes step.
            items.add(SettingItem::integer(
                QString::fromLatin1(tag), [this, member] { return settings().*member; },
                [this, member](int v) { change([&](S& s) { s.*member = v; }); }));
        }
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT9"), [this] { return settings().pattern; },
            [this](const QString& v) { change([&](S& s) { s.pattern = v; }); }));
        items.add(SettingItem::flag(
            QStringLiteral("F11_CHCK6"), [this] { return settings().insertColumns; },
            [this](bool v) { change([&](S& s) { s.insertColumns = v; }); }));
    }
};

// The lower bound is written as -2147483647 - 1 with a 32-bit int, because -2147483648 cannot be
// formed by negating an int without overflow.
QSpinBox* unboundedSpin(PageColumn& c, const QString& caption) {
    return c.spin(caption, -kUnbounded - 1, kUnbounded);
}

} // namespace

// Each unit is handed over to the tool. Merging equal headers and deleting empty columns use
// UnstoredUnit and so have no settings items in this file.
void installColumnToolUnits(TableToolsTool& tool) {
    tool.addUnit(std::make_unique<JoinColumnsUnit>());
    tool.addUnit(std::make_unique<UnstoredUnit<JoinSameNamedSettings, JoinSameNamedPage>>(
        TableToolId::joinSameNamedColumns));
    tool.addUnit(std::make_unique<SplitColumnUnit>());
    tool.addUnit(std::make_unique<ColumnNamesUnit>());
    tool.addUnit(std::make_unique<UnstoredUnit<NoSettings, EmptyColumnsPage>>(TableToolId::EmptyColumns));
}

// ---- join listed columns

JoinColumnsPage::JoinColumnsPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    columnsEdit = c.edit(QStringLiteral("Номера столбцов для объединения"), kJoinColumnsHint);
    firstRowSpin = c.spin(QStringLiteral("С какой строки начинать"), 1, kJoinFirstRowMax);
    separatorEdit = c.edit(QStringLiteral("Разделитель"));
    deleteBox = c.check(QStringLiteral("Удалять столбцы"));
    c.end();
}

// Filled by position: columns, first row, separator, delete flag. acceptRequest() relies on the
// same order.
JoinColumnsSettings JoinColumnsPage::settings() const {
    return {columnsEdit->text(), firstRowSpin->value(), separatorEdit->text(), deleteBox->isChecked()};
}

void JoinColumnsPage::setSettings(const JoinColumnsSettings& s) {
    columnsEdit->setText(s.columns);
    firstRowSpin->setValue(s.firstRow);
    separatorEdit->setText(s.separator);
    deleteBox->setChecked(s.deleteColumns);
}

void JoinColumnsPage::run(TableToolRun& run) {
    joinColumns(run, settings());
}

// Takes only a merge request; for another action it returns false before touching a field. It
// fills the page but does not start the run, so the caller has to do that after a true result.
bool JoinColumnsPage::acceptRequest(const ColumnToolRequest& request) {
    if (request.action != DataRequestAction::MergeColumns)
        return false;
    // Overwrites all four fields: the requested column list, start at row 2, the given separator,
    // and deletion switched on. An empty separator passes through unchanged, and the user's
    // earlier entries are not restored afterwards.
    setSettings({request.columnListText(), 2, request.separator, true});
    return true;
}

// ---- merge columns with equal headers

JoinSameNamedPage::JoinSameNamedPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    // Column numbers start at 1 here, so joinSameNamedColumns() does not get 0 or a negative start
    // from this page.
    firstColumnSpin = c.spin(QStringLiteral("С какого столбца начинать"), 1, kSameNamedFirstColumnMax);
    separatorEdit = c.edit(QStringLiteral("Чем разделять объединяемые данные"));
    c.end();
}

JoinSameNamedSettings JoinSameNamedPage::settings() const {
    return {firstColumnSpin->value(), separatorEdit->text()};
}

void JoinSameNamedPage::setSettings(const JoinSameNamedSettings& s) {
    firstColumnSpin->setValue(s.firstColumn);
    separatorEdit->setText(s.separator);
}

void JoinSameNamedPage::run(TableToolRun& run) {
    joinSameNamedColumns(run, settings());
}

// ---- split a column

SplitColumnPage::SplitColumnPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    c.label(QStringLiteral("Функция разобъет столбец на несколько (разделив значения ячеек указанного выше "
                           "столбца)"));
    separatorEdit = c.edit(QStringLiteral("Укажите, чем разделены значения в ячейках столбца"));
    maxPartsSpin = c.spin(QStringLiteral("Максимальное количество новых столбцов"), 1, kSplitPartsMax);
    // Decides whether an empty value takes up a column: with "," as the separator, ",2,3" has an
    // empty part before the 2, which makes three columns when the box is on.
    keepEmptyBox =
        c.check(QStringLiteral("Учитывать пустые значения"),
                QStringLiteral("Например: ,2,3 разобьется на три столбца (где ячейка первого будет "
                               "пустая)"));
    c.end();
}

// The column to split is not among these settings; the label points the user to the column field
// above the page.
SplitColumnSettings SplitColumnPage::settings() const {
    return {separatorEdit->text(), maxPartsSpin->value(), keepEmptyBox->isChecked()};
}

void SplitColumnPage::setSettings(const SplitColumnSettings& s) {
    separatorEdit->setText(s.separator);
    maxPartsSpin->setValue(s.maxParts);
    keepEmptyBox->setChecked(s.keepEmptyParts);
}

void SplitColumnPage::run(TableToolRun& run) {
    splitColumn(run, settings());
}

// Takes only a split request and leaves the page alone otherwise. Unlike the join page it sets
// just two fields, so the empty values box keeps the state the user gave it.
bool SplitColumnPage::acceptRequest(const ColumnToolRequest& request) {
    if (request.action != DataRequestAction::splitColumn)
        return false;
    separatorEdit->setText(request.separator);
    // Replaces the user's limit so that a small one left from an earlier run does not restrict the
    // request. The spin box lowers 100 to kSplitPartsMax if that is smaller.
    maxPartsSpin->setValue(100);
    return true;
}

// ---- column names

ColumnNamesPage::ColumnNamesPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    c.label(QStringLiteral("В поле с номером столбца (выше) укажите столбец, с которого начать генерацию"));
    // Start, end and step accept negative numbers and zero, so generateColumnNames() has to deal
    // with a step of 0 or one that points away from the end.
    firstSpin = unboundedSpin(c, QStringLiteral("Начальное значение"));
    lastSpin = unboundedSpin(c, QStringLiteral("Конечное значение"));
    stepSpin = unboundedSpin(c, QStringLiteral("Шаг"));
    patternEdit = c.edit(QStringLiteral("Шаблон"));
    insertBox = c.check(QStringLiteral("Создавать столбцы под генерируемые названия"));
    c.end();
}

ColumnNamesSettings ColumnNamesPage::settings() const {
    return {firstSpin->value(), lastSpin->value(), stepSpin->value(), patternEdit->text(),
            insertBox->isChecked()};
}

void ColumnNamesPage::setSettings(const ColumnNamesSettings& s) {
    firstSpin->setValue(s.first);
    lastSpin->setValue(s.last);
    stepSpin->setValue(s.step);
    patternEdit->setText(s.pattern);
    insertBox->setChecked(s.insertColumns);
}

// settings() is evaluated before the field changes, so this run uses the end value the user typed.
// The next one starts from the value written back here.
void ColumnNamesPage::run(TableToolRun& run) {
    // The end field shows the end value as the run used it.
    lastSpin->setValue(generateColumnNames(run, settings()));
}

// ---- empty columns

EmptyColumnsPage::EmptyColumnsPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    c.label(QStringLiteral("Укажите сверху номер столбца и номер строки (с которых начинать проверку на "
                           "пустоту)"));
    c.end();
}

// The page holds no fields of its own. Its label sends the user to the column and row fields
// above, and the run object is all that deleteEmptyColumns() receives.
void EmptyColumnsPage::run(TableToolRun& run) {
    deleteEmptyColumns(run);
}

} // namespace gridora::tools::ui
