/*
 * Defines the pages of four product text tools and adds their units to the table tools. A page
 * builds its controls in the constructor, turns them into a settings value in settings(), fills
 * them again in setSettings(), and in run() passes the current settings to the function that does
 * the work. The colour tool has a unit of its own that registers its settings as project items;
 * the other three use the UnstoredUnit template with a settings type, a page type and a tool id.
 */
#include "tools/ui/product_text_pages.h"

#include "project/settings_registry.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>

namespace gridora::tools::ui {

using project::SettingItem;

namespace {

// Ties the colour page to two project items. Each item reads through settings() and writes one
// field through change(), so restoring the column leaves the phrases alone and the other way
// round.
class ExtractColourUnit final : public TableToolUnitOf<ExtractColourSettings, ExtractColourPage> {
public:
    ExtractColourUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::ExtractColour)) {}
    // The callbacks keep this, so the unit must outlive the registered items. Inside the setters v
    // is captured by reference, so the edit has to run before the setter returns.
    void registerItems(project::SettingsRegistry& items) override {
        // The limits 1 and kColourTargetMax match the page's spin box, so a value valid for the
        // item also fits the control.
        items.add(SettingItem::integer(
            QStringLiteral("F11_SPIN16"), [this] { return settings().targetColumn; },
            [this](int v) { change([&](ExtractColourSettings& s) { s.targetColumn = v; }); }, 1,
            kColourTargetMax));
        items.add(SettingItem::text(
            QStringLiteral("F11_M4"), [this] { return settings().phrases; },
            [this](const QString& v) { change([&](ExtractColourSettings& s) { s.phrases = v; }); }));
    }
};

} // namespace

void installProductTextToolUnits(TableToolsTool& tool) {
    tool.addUnit(std::make_unique<UnstoredUnit<ExtractSkuSettings, ExtractSkuPage>>(TableToolId::extractSku));
    tool.addUnit(
        std::make_unique<UnstoredUnit<CleanTitlesSettings, ProductTitlesPage>>(TableToolId::ProductTitles));
    tool.addUnit(std::make_unique<UnstoredUnit<PropertiesSettings, PropertiesTablePage>>(
        TableToolId::PropertiesTable));
    tool.addUnit(std::make_unique<ExtractColourUnit>());
}

// ---- SKU

ExtractSkuPage::ExtractSkuPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    c.label(QStringLiteral("Извлечение SKU/ID из заголовков товаров или текста"));
    trustSpin = c.spin(QStringLiteral("Минимальный SKU Trust Level"), 1, kSkuTrustLevelMax);
    lengthSpin = c.spin(QStringLiteral("Минимальная длина извлекаемого SKU"), 1, kSkuLengthMax);
    c.end();
}

ExtractSkuSettings ExtractSkuPage::settings() const {
    // Filled by position: trust level first, then length. Both come from spin boxes as int, so a
    // swapped order would still compile and silently exchange the two limits.
    return {trustSpin->value(), lengthSpin->value()};
}

void ExtractSkuPage::setSettings(const ExtractSkuSettings& s) {
    trustSpin->setValue(s.minTrustLevel);
    lengthSpin->setValue(s.minLength);
}

void ExtractSkuPage::run(TableToolRun& run) {
    extractSkuFromTitles(run, settings());
}

// ---- titles

ProductTitlesPage::ProductTitlesPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    // The memo gets an empty caption; the explanation of the "what|replacement" format follows as
    // a label below it.
    rulesEdit = c.memo(QString());
    c.label(QStringLiteral("Замена или удаление определенных слов (что заменить|на что заменить)"));
}

CleanTitlesSettings ProductTitlesPage::settings() const {
    return {memoText(rulesEdit)};
}

void ProductTitlesPage::setSettings(const CleanTitlesSettings& s) {
    rulesEdit->setPlainText(s.rules);
}

void ProductTitlesPage::run(TableToolRun& run) {
    cleanProductTitles(run, settings());
}

// ---- attributes to a table

PropertiesTablePage::PropertiesTablePage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    firstColumnSpin = c.spin(QStringLiteral("С какого столбца начинать"), 1, kPropertiesColumnMax);
    targetColumnSpin = c.spin(QStringLiteral("В какой столбец вставить"), 1, kPropertiesColumnMax);
    // Both buttons get this page as parent, which makes them one exclusive group in Qt: checking
    // one unchecks the other.
    htmlButton = new QRadioButton(QStringLiteral("HTML таблица"), this);
    textButton = new QRadioButton(QStringLiteral("Многострочный текст"), this);
    c.add(htmlButton);
    c.add(textButton);
    clearBox = c.check(QStringLiteral("Также удалить столбцы (откуда брались характеристики)"));
    c.end();
}

PropertiesSettings PropertiesTablePage::settings() const {
    // Positional again, so the order must follow the fields of PropertiesSettings. Only textButton
    // is asked for the form; if it is not checked, the result is HtmlTable.
    return {firstColumnSpin->value(), targetColumnSpin->value(),
            textButton->isChecked() ? PropertiesForm::Text : PropertiesForm::HtmlTable,
            clearBox->isChecked()};
}

void PropertiesTablePage::setSettings(const PropertiesSettings& s) {
    // Spin boxes clamp what they are given: a column of 0 would show, and later be read back, as
    // 1.
    firstColumnSpin->setValue(s.firstColumn);
    targetColumnSpin->setValue(s.targetColumn);
    (s.form == PropertiesForm::Text ? textButton : htmlButton)->setChecked(true);
    clearBox->setChecked(s.clearColumns);
}

void PropertiesTablePage::run(TableToolRun& run) {
    propertiesToTable(run, settings());
}

// ---- colours

ExtractColourPage::ExtractColourPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    targetSpin = c.spin(QStringLiteral("В какой столбец вставить цвета"), 1, kColourTargetMax);
    phrasesEdit = c.memo(QStringLiteral("Цвета для извлечения"));
    // Sends the memo's events through eventFilter() below first; without it the Ctrl+A handling
    // there would not be reached.
    phrasesEdit->installEventFilter(this);
}

ExtractColourSettings ExtractColourPage::settings() const {
    return {targetSpin->value(), memoText(phrasesEdit)};
}

void ExtractColourPage::setSettings(const ExtractColourSettings& s) {
    targetSpin->setValue(s.targetColumn);
    phrasesEdit->setPlainText(s.phrases);
}

void ExtractColourPage::run(TableToolRun& run) {
    extractColours(run, settings());
}

// Returning true stops the key press here, so the memo does not handle it a second time.
// Everything else goes on to the base class, which keeps its own filtering working.
bool ExtractColourPage::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+A selects the whole colour list.
    if (watched == phrasesEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Compares the modifiers for equality, so Ctrl+Shift+A is not caught and reaches the memo
        // as usual.
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            phrasesEdit->selectAll();
            return true;
        }
    }
    return TableToolPage::eventFilter(watched, event);
}

} // namespace gridora::tools::ui
