/*
 * Builds the two generator pages of the table tools window, one that fills cells from a text
 * template and one that hands generated links to the clipboard, and adds their units to the tool.
 * Each page converts between its widgets and a plain settings struct. A run reads that struct once
 * and passes it to a generator function, so the pages hold no generation logic themselves. The
 * description page also lists the row numbers its last run returned, and choosing an entry selects
 * that row in the grid.
 */
#include "tools/ui/generator_pages.h"

#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "project/settings_registry.h"
#include "text/random_source.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTabWidget>

namespace gridora::tools::ui {

using project::SettingItem;

namespace {

// Binds the description settings to their page and publishes three of them as setting items. Each
// item pairs a getter on settings() with a setter that goes through change(), so neither side
// touches the page's widgets directly.
class DescriptionsUnit final : public TableToolUnitOf<DescriptionSettings, DescriptionsPage> {
public:
    DescriptionsUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::Descriptions)) {}
    void registerItems(project::SettingsRegistry& items) override {
        using S = DescriptionSettings;
        // The lambdas capture this, so the unit has to outlive any use of the registered items.
        items.add(SettingItem::flag(
            QStringLiteral("F11_CB9"), [this] { return settings().overwrite; },
            [this](bool v) { change([&](S& s) { s.overwrite = v; }); }));
        items.add(SettingItem::flag(
            QStringLiteral("F11_CB11"), [this] { return settings().skipInvalid; },
            [this](bool v) { change([&](S& s) { s.skipInvalid = v; }); }));
        items.add(SettingItem::text(
            QStringLiteral("F11_SE1"), [this] { return settings().pattern; },
            [this](const QString& v) { change([&](S& s) { s.pattern = v; }); }));
    }
};

// Makes a label that acts as a button: the "#" target leads nowhere and serves to make Qt emit
// linkActivated. The text is escaped before it goes between the tags, because characters such as <
// would otherwise be read as markup.
QLabel* linkLabel(const QString& text, const QString& hint, QWidget* parent) {
    auto* label =
        new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"), parent);
    label->setToolTip(hint);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

} // namespace

void installGeneratorUnits(TableToolsTool& tool) {
    tool.addUnit(std::make_unique<DescriptionsUnit>());
    // The links generator needs no unit class of its own: the template takes the settings and page
    // types, and the tool id is passed as a value. No setting items are registered for it here.
    tool.addUnit(
        std::make_unique<UnstoredUnit<GroupLinksSettings, GroupLinksPage>>(TableToolId::GroupGenerator));
}

// ---- descriptions

DescriptionsPage::DescriptionsPage(TableToolsWindow& window)
    : TableToolPage(window.pages()), window_(window) {
    PageColumn c(this);
    patternEdit = c.memo(QStringLiteral("Шаблон генерации текста"), true);
    auto* links = new QHBoxLayout;
    cellLink =
        linkLabel(QStringLiteral("+ {CELL(N)}"),
                  QStringLiteral("Оператор вставит значение ячейки с индексом N (из того же ряда)"), this);
    randomLink = linkLabel(QStringLiteral("+ Макрос вставки случайного текста {1|2|3}"), QString(), this);
    links->addWidget(cellLink);
    links->addWidget(randomLink);
    links->addStretch(1);
    c.addLayout(links);
    overwriteBox = c.check(QStringLiteral("Перезаписывать не пустые ячейки"));
    skipInvalidBox = c.check(
        QStringLiteral("Пропуск невалидных"),
        QStringLiteral(
            "Не производить в строке запись данных, если хотя бы один {CELL(N)} имеет пустое значение"));
    invalidCount = new QLabel(QStringLiteral("0"), this);
    c.add(invalidCount);
    invalidList = new QListWidget(this);
    c.add(invalidList, 1);
    // Both links insert an empty operator and leave the caret behind its closing brace, so the
    // user moves back inside to fill in the column number or the variants.
    connect(cellLink, &QLabel::linkActivated, this, [this] { insertOperator(QStringLiteral("{CELL()}")); });
    connect(randomLink, &QLabel::linkActivated, this, [this] { insertOperator(QStringLiteral("{}")); });
    // This signal follows mouse and keyboard alike and also reports -1 when no row is current, so
    // showRow() must accept an index without an item.
    connect(invalidList, &QListWidget::currentRowChanged, this, &DescriptionsPage::showRow);
}

// The values are matched to the struct's fields by position. The two flags have the same type, so
// swapping them would still compile and silently exchange overwrite and skipInvalid.
DescriptionSettings DescriptionsPage::settings() const {
    return {memoText(patternEdit), overwriteBox->isChecked(), skipInvalidBox->isChecked()};
}

void DescriptionsPage::setSettings(const DescriptionSettings& s) {
    patternEdit->setPlainText(s.pattern);
    overwriteBox->setChecked(s.overwrite);
    skipInvalidBox->setChecked(s.skipInvalid);
}

void DescriptionsPage::insertOperator(const QString& text) {
    // textCursor() returns a copy, but the copy edits the same document, so the insertion takes
    // effect without setting the cursor back.
    patternEdit->textCursor().insertText(text);
    patternEdit->setFocus();
}

void DescriptionsPage::run(TableToolRun& run) {
    const DescriptionSettings s = settings();
    // Emptied before generating, so that row numbers of the previous run are not left on display
    // while the new one works.
    invalidList->clear();
    const QList<int> invalid = generateDescriptions(run, s, text::systemRandom());
    // Repainting is held back while the numbers go in, as a large table can return a long list.
    // For the rows 4 and 9 the list gets the entries "4" and "9", and the count reads "2".
    invalidList->setUpdatesEnabled(false);
    QStringList numbers;
    numbers.reserve(invalid.size());
    for (int row : invalid)
        numbers.append(QString::number(row));
    // Without the block, a change of the current row during filling would reach showRow() and move
    // the user's selection in the grid.
    invalidList->blockSignals(true);
    invalidList->addItems(numbers);
    invalidList->blockSignals(false);
    invalidList->setUpdatesEnabled(true);
    invalidCount->setText(QString::number(invalid.size()));
}

void DescriptionsPage::showRow(int index) {
    QListWidgetItem* item = invalidList->item(index);
    app::ui::SheetPage* page = window_.mainWindow().activePage();
    if (!item || !page)
        return;
    // The entry's text is the row number itself, so it is parsed back instead of being derived
    // from the list index.
    const int row = item->text().toInt();
    // The numbers date from an earlier run, so they are checked against the page that is active
    // now. With a rowCount() of 10, rows 1 to 9 pass and row 10 is ignored.
    if (row >= 1 && row < window_.mainWindow().workspace().sheet(page->slot()).grid().rowCount())
        page->SelectSGRow2(row);
}

// ---- [GROUP] links

GroupLinksPage::GroupLinksPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    PageColumn c(this);
    c.label(QStringLiteral("Название [GROUP] берется из номера столбца (слева вверху)"));
    urlColumnSpin = c.spin(QStringLiteral("Номер столбца с URL"), 1, kFrameColumnMax);
    countColumnSpin =
        c.spin(QStringLiteral("Номер столбца с количеством товаров в рубрике"), 1, kFrameColumnMax);
    // Zero is accepted here, unlike in the two column fields above, which start at 1.
    perPageSpin = c.spin(QStringLiteral("По сколько ссылок на странице выдачи"), 0, kFrameColumnMax);
    linkPatternEdit = c.edit(QStringLiteral("Шаблон генерации ссылок"));
    c.end();
}

GroupLinksSettings GroupLinksPage::settings() const {
    // Three integers in a row are matched by position, so this order has to stay that of the
    // struct's fields.
    return {urlColumnSpin->value(), countColumnSpin->value(), perPageSpin->value(), linkPatternEdit->text()};
}

// A spin box clamps what it is given, so a urlColumn of 0 would read back as 1 from settings().
void GroupLinksPage::setSettings(const GroupLinksSettings& s) {
    urlColumnSpin->setValue(s.urlColumn);
    countColumnSpin->setValue(s.countColumn);
    perPageSpin->setValue(s.perPage);
    linkPatternEdit->setText(s.linkPattern);
}

void GroupLinksPage::run(TableToolRun& run) {
    // The generator receives a callback for its text and so needs no knowledge of the clipboard.
    // Each call replaces the clipboard's previous content.
    generateGroupLinks(run, settings(),
                       [](const QString& text) { QGuiApplication::clipboard()->setText(text); });
}

} // namespace gridora::tools::ui
