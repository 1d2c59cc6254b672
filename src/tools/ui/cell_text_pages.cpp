/*
 * Builds the settings pages of the cell text tools and adds one unit per tool to the table tools.
 * A page turns its widgets into a settings struct and back, and its run() passes the current
 * struct, where the tool has one, to the function that processes the table. Three units also
 * register project settings items: getters read settings(), setters edit one field through
 * change(). The other five tools go in as UnstoredUnit and register no items here.
 */
#include "tools/ui/cell_text_pages.h"

#include "project/settings_registry.h"
#include "text/random_source.h"
#include "tools/ui/table_tool_catalog.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"

#include <QRadioButton>
#include <QTabWidget>

namespace gridora::tools::ui {

using project::SettingItem;

namespace {

// Shown as the hint of both text fields of the add text page. The page passes {br} on exactly as
// typed; it does no replacement itself.
const QString kBrHint = QStringLiteral("{br} для обозначения символа переноса строки");
const QString kWholeTable = QStringLiteral("Обработать всю таблицу");

// Registers one item per field of AddTextSettings, so a new field also needs an item here, a
// widget on the page and a place in settings() and setSettings().
class AddTextUnit final : public TableToolUnitOf<AddTextSettings, AddTextPage> {
public:
    AddTextUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::AddText)) {}
    // The item callbacks hold this, so the unit must stay alive for as long as the registered
    // items are used.
    void registerItems(project::SettingsRegistry& items) override {
        using S = AddTextSettings;
        // The setter touches one field and leaves the others as they were. Its inner lambda holds
        // v by reference, so change() has to call it before returning.
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT1"), [this] { return settings().startText; },
            [this](const QString& v) { change([&](S& s) { s.startText = v; }); }));
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT2"), [this] { return settings().endText; },
            [this](const QString& v) { change([&](S& s) { s.endText = v; }); }));
        // Pairs each tag with a pointer to the bool it stands for, so a single loop builds all
        // four items. A tag next to the wrong member still compiles and would load a stored value
        // into the wrong option.
        const std::pair<const char*, bool S::*> flags[] = {{"F11_CHCK1", &S::onlyEmpty},
                                                           {"F11_CHCK2", &S::alsoEmpty},
                                                           {"F11_CHCK3", &S::wholeTable},
                                                           {"F11_CHCK4", &S::randomWords}};
        for (const auto& [tag, member] : flags) {
            // member is captured by copy because the array and the loop variables are gone when
            // the callbacks run. For F11_CHCK3 both callbacks work on wholeTable.
            items.add(SettingItem::flag(
                QString::fromLatin1(tag), [this, member] { return settings().*member; },
                [this, member](bool v) { change([&](S& s) { s.*member = v; }); }));
        }
    }
};

class TrimBlanksUnit final : public TableToolUnitOf<TrimBlanksSettings, TrimBlanksPage> {
public:
    TrimBlanksUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::TrimBlanks)) {}
    void registerItems(project::SettingsRegistry& items) override {
        // The add text tool keeps its own wholeTable under F11_CHCK3. The separate tag here lets
        // the two tools hold different choices.
        items.add(SettingItem::flag(
            QStringLiteral("F11_CHCK5"), [this] { return settings().wholeTable; },
            [this](bool v) { change([&](TrimBlanksSettings& s) { s.wholeTable = v; }); }));
    }
};

class CellDuplicatesUnit final : public TableToolUnitOf<CellDuplicatesSettings, CellDuplicatesPage> {
public:
    CellDuplicatesUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::CellDuplicates)) {}
    void registerItems(project::SettingsRegistry& items) override {
        // F11_EDIT11 is the separator the values are split by, F11_EDIT12 below the one written
        // between them afterwards. Swapping the tags would exchange the two when settings are
        // loaded.
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT11"), [this] { return settings().separator; },
            [this](const QString& v) { change([&](CellDuplicatesSettings& s) { s.separator = v; }); }));
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT12"), [this] { return settings().outputSeparator; },
            [this](const QString& v) { change([&](CellDuplicatesSettings& s) { s.outputSeparator = v; }); }));
    }
};

} // namespace

// Ownership of each unit moves to the tool. The three units above look up their kind from the tool
// id in their constructors, while an UnstoredUnit gets the id as an argument.
void installCellTextToolUnits(TableToolsTool& tool) {
    tool.addUnit(std::make_unique<AddTextUnit>());
    tool.addUnit(std::make_unique<TrimBlanksUnit>());
    tool.addUnit(std::make_unique<CellDuplicatesUnit>());
    // NoSettings fills the settings type for a tool without options; the page then supplies an
    // empty settings() and setSettings().
    tool.addUnit(std::make_unique<UnstoredUnit<NoSettings, ColumnRepeatsPage>>(TableToolId::ColumnRepeats));
    tool.addUnit(std::make_unique<UnstoredUnit<HtmlToTextSettings, HtmlToTextPage>>(TableToolId::HtmlToText));
    tool.addUnit(std::make_unique<UnstoredUnit<RemoveTagsSettings, RemoveTagsPage>>(TableToolId::RemoveTags));
    tool.addUnit(std::make_unique<UnstoredUnit<NoSettings, EncodingPage>>(TableToolId::Encoding));
    tool.addUnit(std::make_unique<UnstoredUnit<CutTextSettings, CutTextPage>>(TableToolId::CutText));
}

// ---- add text

AddTextPage::AddTextPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    startEdit = c.edit(QStringLiteral("Добавить текст в начало ячеек"), kBrHint);
    endEdit = c.edit(QStringLiteral("Добавить текст в конец ячеек"), kBrHint);
    onlyEmptyBox = c.check(QStringLiteral("Только в пустые"));
    alsoEmptyBox = c.check(QStringLiteral("И в пустые"));
    wholeTableBox = c.check(kWholeTable);
    randomBox =
        c.check(QStringLiteral("{...}"),
                QStringLiteral("Включить функцию вставки случайного слова (вставьте выражения в фигурные "
                               "скобки и разделите их символом вертикальной черты)"));
    c.end();
}

// The values are matched to the struct by position. Four bools stand side by side, so a changed
// field order in AddTextSettings would compile and silently swap options.
AddTextSettings AddTextPage::settings() const {
    return {startEdit->text(),          endEdit->text(),
            onlyEmptyBox->isChecked(),  alsoEmptyBox->isChecked(),
            wholeTableBox->isChecked(), randomBox->isChecked()};
}

void AddTextPage::setSettings(const AddTextSettings& s) {
    startEdit->setText(s.startText);
    endEdit->setText(s.endText);
    onlyEmptyBox->setChecked(s.onlyEmpty);
    alsoEmptyBox->setChecked(s.alsoEmpty);
    wholeTableBox->setChecked(s.wholeTable);
    randomBox->setChecked(s.randomWords);
}

// Settings are read from the widgets at the moment of the run, so unsaved edits on the page count.
// The random source is passed in as an argument, which keeps the choice of source out of
// addTextToCells().
void AddTextPage::run(TableToolRun& run) {
    addTextToCells(run, settings(), text::systemRandom());
}

// ---- trim blanks

TrimBlanksPage::TrimBlanksPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    wholeTableBox = c.check(kWholeTable);
    // Names the one trimming mode. Neither settings() nor run() reads this button, so it needs no
    // member and no settings item.
    auto* only =
        new QRadioButton(QStringLiteral("Удалить переносы строк, знаки табуляции и пробелы в начале и в "
                                        "конце каждой ячейки"),
                         this);
    only->setChecked(true);
    c.add(only);
    c.end();
}

TrimBlanksSettings TrimBlanksPage::settings() const {
    return {wholeTableBox->isChecked()};
}

void TrimBlanksPage::setSettings(const TrimBlanksSettings& s) {
    wholeTableBox->setChecked(s.wholeTable);
}

void TrimBlanksPage::run(TableToolRun& run) {
    trimCellBlanks(run, settings());
}

// ---- duplicates inside cells

CellDuplicatesPage::CellDuplicatesPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    c.label(QStringLiteral("Функция удалит повторяющиеся значения в ячейках выбранного столбца"));
    c.label(QStringLiteral("Например, из XXL,XXL,L удалит дубль XXL и оставит XXL,L"));
    separatorEdit = c.edit(QStringLiteral("Чем разделены слова (значения) в ячейках"));
    outputSeparatorEdit = c.edit(QStringLiteral("Чем разделить слова после обработки"));
    c.end();
}

// Both fields are strings, so their order matters: the input separator comes first, then the
// output one. Fields holding "," and ";" give {",", ";"}.
CellDuplicatesSettings CellDuplicatesPage::settings() const {
    return {separatorEdit->text(), outputSeparatorEdit->text()};
}

void CellDuplicatesPage::setSettings(const CellDuplicatesSettings& s) {
    separatorEdit->setText(s.separator);
    outputSeparatorEdit->setText(s.outputSeparator);
}

void CellDuplicatesPage::run(TableToolRun& run) {
    removeCellDuplicates(run, settings());
}

// ---- repeats down a column

ColumnRepeatsPage::ColumnRepeatsPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    c.label(QStringLiteral("Функция очистит последоватально идущие повторы ячеек в столбце"));
    c.end();
}

// There is nothing to read from the page; the run object is the only input.
void ColumnRepeatsPage::run(TableToolRun& run) {
    clearColumnRepeats(run);
}

// ---- HTML to text

HtmlToTextPage::HtmlToTextPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    wholeTableBox = c.check(kWholeTable);
    // The two pages that finish with a memo do not call c.end(), unlike the pages built from
    // labels, one-line fields and boxes.
    keptTagsEdit = c.memo(QStringLiteral("Укажите названия тегов (без скобок), которые нужно оставить"));
}

// The list names the tags that survive the conversion, the opposite of the list on the tag removal
// page.
HtmlToTextSettings HtmlToTextPage::settings() const {
    return {wholeTableBox->isChecked(), memoText(keptTagsEdit)};
}

void HtmlToTextPage::setSettings(const HtmlToTextSettings& s) {
    wholeTableBox->setChecked(s.wholeTable);
    keptTagsEdit->setPlainText(s.keptTags);
}

void HtmlToTextPage::run(TableToolRun& run) {
    convertHtmlToText(run, settings());
}

// ---- remove given tags

RemoveTagsPage::RemoveTagsPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    tagsEdit = c.memo(QStringLiteral("Укажите названия тегов (без скобок), которые нужно удалить"));
}

// Here the listed tags are the ones to remove, so the two lists must not be exchanged between the
// pages.
RemoveTagsSettings RemoveTagsPage::settings() const {
    return {memoText(tagsEdit)};
}

void RemoveTagsPage::setSettings(const RemoveTagsSettings& s) {
    tagsEdit->setPlainText(s.tags);
}

void RemoveTagsPage::run(TableToolRun& run) {
    removeGivenTags(run, settings());
}

// ---- encoding

EncodingPage::EncodingPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    c.label(QStringLiteral("Преобразования"));
    transliterationButton = new QRadioButton(QStringLiteral("Транслитерация"), this);
    // Checked from the start as the single conversion on offer. run() calls transliterateCells()
    // without looking at the button, so a second conversion would need a branch there.
    transliterationButton->setChecked(true);
    c.add(transliterationButton);
    c.end();
}

void EncodingPage::run(TableToolRun& run) {
    transliterateCells(run);
}

// ---- cut text

CutTextPage::CutTextPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    // The lower bound of 1 keeps zero and negative lengths out of settings(), so cutCellTexts()
    // gets at least 1 from this page.
    lengthSpin = c.spin(QStringLiteral("До какой длины обрезать"), 1, kCutLengthMax);
    c.end();
}

CutTextSettings CutTextPage::settings() const {
    return {lengthSpin->value()};
}

// The spin box clamps what it is given: a length of 0 becomes 1, and one above kCutLengthMax
// becomes kCutLengthMax. settings() can therefore return another number than was set.
void CutTextPage::setSettings(const CutTextSettings& s) {
    lengthSpin->setValue(s.length);
}

void CutTextPage::run(TableToolRun& run) {
    cutCellTexts(run, settings());
}

} // namespace gridora::tools::ui
