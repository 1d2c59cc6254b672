/*
 * Checks how option names from an admin page are matched with table columns, and how a column's
 * values are tested against a list of allowed ones and rewritten. The page arrives through
 * AttributeToolLink, which the tool shares with the preview; the window then lists options and
 * columns, colours them by how well they match, and writes headers and cells back to the active
 * sheet. Most tests share one fixture with a four-row table and a recorder for opened addresses.
 * Questions and messages go through the scripted notifier, so an answer must be queued before the
 * command that asks.
 */
#include "product/ui/product_options_tool.h"

#include "app/ui/attribute_tool_link.h"
#include "list_texts.h"
#include "product/ui/failed_values_window.h"
#include "product_main_window.h"
#include "project/program_session.h"
#include "undo_past_reopening.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace gridora;
using app::MessageAnswer;
using product::ui::ProductOptionsTool;
using product::ui::ProductOptionsWindow;

namespace {

// Each table row gives one option: the link of the first cell and the name in the second. This
// page yields Цвет with /o/1 and Материал with /o/2.
const QString kAdminPage =
    u"<table><tr class=\"ant-table-row\"><td><a href=\"/o/1\">1</a></td><td>Цвет</td></tr>"
    "<tr class=\"ant-table-row\"><td><a href=\"/o/2\">2</a></td><td>Материал</td></tr>"
    "</table>"_qs;

struct OptionsFixture {
    ProductMainWindow main;
    // Declared after main because it is built from main.window; members are destroyed in reverse
    // order, so the tool also goes before the window it refers to.
    ProductOptionsTool tool{main.window};
    QStringList opened;
    OptionsFixture() {
        // Column 1 holds the product name, so the option columns begin at 2. Two cells hold
        // several values, once with a space after the comma and once without, and one cell is
        // empty.
        main.load({{u"Название"_qs, u"Цвет корпуса"_qs, u"Материал"_qs},
                   {u"Стол"_qs, u"Красный, синий"_qs, u"дерево"_qs},
                   {u"Стул"_qs, u"зелёный"_qs, u""_qs},
                   {u"Шкаф"_qs, u"синий,Белый"_qs, u"металл"_qs}});
        // The lambda keeps this, so a fixture has to stay where it was built.
        QObject::connect(&app::ui::AttributeToolLink::of(main.window),
                         &app::ui::AttributeToolLink::openAddressRequested,
                         [this](const QString& a) { opened.append(a); });
    }
    // Handing over the page is what opens the window, so tool.window() is read after it. The item
    // is a position in the column list, counted from 0; which grid column it means depends on
    // firstColumnSpin. Tests that need column 2 as item 0 set the spin and rebuild the list after
    // this call.
    ProductOptionsWindow* loadColumn(int item) {
        // What the preview's "Получить атрибуты" hands over.
        app::ui::AttributeToolLink::of(main.window).takeOptionsPage(kAdminPage, true);
        ProductOptionsWindow* w = tool.window();
        w->columnList()->setCurrentRow(item);
        w->loadColumnValues();
        w->checkValues();
        return w;
    }
};

} // namespace

TEST(ProductOptionsWindow, OptionsFromThePreviewColumnsAndTheirColours) {
    OptionsFixture f;
    // The first address is the model list and the second the prefix put before option links, which
    // is how /o/2 becomes a full address further down.
    f.tool.setSettings({u"https://admin.example/models"_qs, u"https://admin.example"_qs});
    EXPECT_EQ(app::ui::AttributeToolLink::of(f.main.window).modelListAddress(),
              u"https://admin.example/models"_qs);
    ProductOptionsWindow* w = f.loadColumn(0);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    w->firstColumnSpin()->setValue(2);
    w->buildColumnList();
    EXPECT_EQ(listTexts(w->optionList()), (QStringList{u"Цвет"_qs, u"Материал"_qs}));
    EXPECT_EQ(w->optionLinks(), (QStringList{u"/o/1"_qs, u"/o/2"_qs}));
    EXPECT_EQ(listTexts(w->columnList()), (QStringList{u"Цвет корпуса"_qs, u"Материал"_qs}));
    // Цвет is only a part of the header Цвет корпуса, hence partial, while Материал is the same on
    // both sides. Both lists carry the same judgement.
    EXPECT_EQ(w->colourCodes(w->optionList()), (QList<int>{product::kOptionPartial, product::kOptionExact}));
    EXPECT_EQ(w->colourCodes(w->columnList()), (QList<int>{product::kOptionPartial, product::kOptionExact}));

    w->openOptionPage(1);
    EXPECT_EQ(f.opened, QStringList{u"https://admin.example/o/2"_qs});

    // ">": the column's header becomes the option name, undoably.
    w->optionList()->setCurrentRow(0);
    w->columnList()->setCurrentRow(0);
    w->assignHeader();
    EXPECT_EQ(f.main.grid().cellAtColRow(2, 1), u"Цвет"_qs);
    EXPECT_TRUE(f.main.ws().activeSheet()->modified());
    EXPECT_EQ(w->colourCodes(w->columnList()).first(), product::kOptionExact);
}

TEST(ProductOptionsWindow, CheckFailedValuesAndRewriteTheColumn) {
    OptionsFixture f;
    ProductOptionsWindow* w = f.loadColumn(0);
    ASSERT_NE(w, nullptr);
    w->firstColumnSpin()->setValue(2);
    w->buildColumnList();
    // The column list was rebuilt, so the column is chosen and its values are loaded again before
    // the check.
    w->columnList()->setCurrentRow(0);
    w->loadColumnValues();
    EXPECT_EQ(listTexts(w->valueList()),
              (QStringList{u"Красный, синий"_qs, u"зелёный"_qs, u"синий,Белый"_qs}));
    // Stands in for the system clipboard. A value is the text between the (RU) label and the (KZ)
    // one, and its spaces are kept, which is why the first allowed value has a blank at both ends.
    w->clipboardText = [] {
        return u"Наименование опции (RU) Красный Наименование опции (KZ) x\r\n"
               "Наименование опции (RU)Синий Наименование опции (KZ)"_qs;
    };
    w->setMode(product::OptionCheckMode::CommaSeparated);
    w->pasteAllowedValues();
    EXPECT_EQ(listTexts(w->allowedList()), (QStringList{u" Красный "_qs, u"Синий "_qs}));
    // Code 1 means that all parts are allowed, 0 that none is, 2 that some are. Case and outer
    // spaces do not count: синий matches "Синий ". One cell of three is fully allowed, hence 1/3.
    EXPECT_EQ(w->colourCodes(w->valueList()), (QList<int>{1, 0, 2}));
    EXPECT_EQ(w->validityLabel()->text(), u"Валидность столбца: 1/3"_qs);

    // A click on a partly allowed value shows its other parts in the failed values window.
    w->valueList()->setCurrentRow(2);
    w->chooseValue(2);
    product::ui::FailedValuesWindow* failed = w->failedValuesWindow();
    EXPECT_TRUE(failed->isVisible());
    EXPECT_EQ(failed->failedEdit()->toPlainText(), u"белый"_qs);

    // Replace it in the column: only the cell that held it changes.
    failed->replacementEdit()->setText(u"Синий"_qs);
    f.main.notifier.answerNext(MessageAnswer::Yes);
    failed->replaceButton()->click();
    EXPECT_EQ(f.main.notifier.messages.last().text, u"Подтвердите замену значения \"белый\" на \"Синий\""_qs);
    EXPECT_EQ(failed->statusLabel()->text(), u"Заменено значений: 1"_qs);
    // The cell is split at commas and joined again with a comma and a space, so the spacing
    // changes along with the replaced part.
    EXPECT_EQ(f.main.grid().cellAtColRow(2, 4), u"синий, Синий"_qs);
    EXPECT_EQ(f.main.grid().cellAtColRow(2, 2), u"Красный, синий"_qs);

    // Add the failed part "зелёный" to the allowed values.
    w->valueList()->setCurrentRow(1);
    w->chooseValue(1);
    // The whole text is selected before the button is pressed. With зелёный allowed and белый
    // already replaced, each of the three cells passes.
    failed->failedEdit()->selectAll();
    failed->addButton()->click();
    EXPECT_EQ(listTexts(w->allowedList()).last(), u"зелёный"_qs);
    EXPECT_EQ(w->validityLabel()->text(), u"Валидность столбца: 3/3"_qs);

    // The replace rules run over the loaded column.
    w->rulesEdit()->setPlainText(u"синий|голубой"_qs);
    w->replaceButton()->click();
    EXPECT_EQ(w->foundLabel()->text(), u" Затронуто ячеек: 2"_qs);
    EXPECT_EQ(f.main.grid().cellAtColRow(2, 4), u"голубой, голубой"_qs);
}

// The replacement typed in the failed values window is kept from one opening of the window to the next.
TEST(FailedValuesWindow, EachOpeningStartsTheUndoHistoryOfTheReplacement) {
    // The opening is passed as a callback, so the helper itself decides when the window is shown.
    product::ui::FailedValuesWindow window(nullptr);
    expectUndoStopsAtTheOpening(window, window.replacementEdit(), [&] { window.show(); });
}

TEST(ProductOptionsWindow, CommandsWithoutAColumnSpeak) {
    OptionsFixture f;
    // Opened without a page and without a chosen column, so each command below has nothing to work
    // on. It must answer with a message and leave the sheet unmodified.
    f.tool.showWindow();
    ProductOptionsWindow* w = f.tool.window();
    ASSERT_NE(w, nullptr);
    w->replaceButton()->click();
    EXPECT_EQ(f.main.notifier.texts().last(), product::kNoOptionColumnMessage);
    w->deleteColumn();
    EXPECT_EQ(f.main.notifier.texts().last(), u"Сначала выделите нужный столбец для удаления. Спасибо =)"_qs);
    w->failedValuesWindow()->deleteButton()->click();
    EXPECT_EQ(f.main.notifier.texts().last(), u"Сначала выделите текст значения для удаления"_qs);
    EXPECT_FALSE(f.main.ws().activeSheet()->modified());
}

// The rule links write their template and leave the cursor where the user types next.
TEST(ProductOptionsWindow, RuleLinksPlaceTheCursorToTypeInto) {
    OptionsFixture f;
    f.tool.showWindow();
    ProductOptionsWindow* w = f.tool.window();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* link;
        QString rules;
        // Expected position in characters from the start: {textstart} is 11 long, and the whole
        // [PURGE]|[NUMBERS]. is 18, so there the cursor stands at the end.
        int cursor;
    } cases[] = {
        {"exactLink", u"{textstart}{textend}|"_qs, 11}, // between the two marks: the value goes there
        {"numbersLink", u"[PURGE]|[NUMBERS]."_qs, 18},
    };
    for (const auto& c : cases) {
        auto* link = w->findChild<QPushButton*>(QString::fromLatin1(c.link));
        ASSERT_NE(link, nullptr) << c.link;
        // The second case starts with the first template still in the editor, so the text
        // comparison also shows that a link replaces what was there.
        link->click();
        EXPECT_EQ(w->rulesEdit()->toPlainText(), c.rules) << c.link;
        EXPECT_EQ(w->rulesEdit()->textCursor().position(), c.cursor) << c.link;
    }
}

TEST(ProductOptionsTool, SettingsTravelInProjects) {
    ProductMainWindow main;
    ProductOptionsTool tool(main.window);
    tool.setSettings({u"https://a.example/m"_qs, u"https://a.example"_qs});
    const QString project = main.dir.filePath(u"p.gproj"_qs);
    ASSERT_TRUE(main.window.session().projectFiles().SavePROjectToAFile(project));
    ScriptedNotifier notifier;
    // A second main window with its own notifier and tool reads the project while the first is
    // still open, so the settings can be compared directly.
    app::ui::MainWindow other{main.dir.path(), &notifier};
    ProductOptionsTool otherTool(other);
    ASSERT_TRUE(other.session().projectFiles().LoadPROjectFromAFile(project));
    EXPECT_EQ(otherTool.settings(), tool.settings());
    otherTool.showSettingsWindow();
    EXPECT_EQ(otherTool.settingsWindow()->prefixEdit()->text(), u"https://a.example"_qs);
    EXPECT_EQ(otherTool.settingsWindow()->windowTitle(),
              u" Настройка инструмента сведения атрибутов товаров"_qs);
}
