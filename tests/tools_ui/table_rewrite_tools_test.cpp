// The windows of price recalculation, ID generation, table restructuring and processing by a web script
// on the real main window, opened from their launchers.
#include "app/run_end.h"
#include "app/ui/tool_launchers.h"
#include "app/undo.h"
#include "form_http_server.h"
#include "settings_item_text.h"
#include "shown_main_window.h"
#include "tools/ui/table_rewrite_tools.h"
#include "web/curl_client.h"

#include "project/program_session.h"
#include "project/settings_registry.h"
#include "test_time.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

using namespace gridora;
using namespace gridora::tools::ui;

namespace {

// Adds the table-rewriting tools to the shown main window and records opened links, so a test can
// launch a tool, press its buttons and check which help page was asked for. The base part is built
// first, so the window already exists and has been shown when the tools are created on it.
struct RewriteToolsWindow : ShownMainWindow {
    TableRewriteTools* tools = new TableRewriteTools(window, web::curlFormPoster());
    QList<QUrl> opened;

    RewriteToolsWindow() {
        // The opener puts each address in `opened` and starts nothing itself, so a help button can
        // be pressed in a test and its address checked afterwards.
        window.setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    // Opens a tool through the first of its launchers, the way a user would. A failed ASSERT here
    // returns only from this function, not from the calling test, so a test that goes on to use
    // the tool's window should check its pointer first.
    void launch(app::ui::ToolWindow which) {
        const QList<QAction*> actions = window.launchers().launchersOf(which);
        ASSERT_FALSE(actions.isEmpty());
        ASSERT_TRUE(actions.first()->isEnabled());
        actions.first()->trigger();
    }
    // Gives only the file name, so the expected values don't depend on where the help folder lies.
    // The result is empty when nothing was opened, and also when the last address was not a local
    // file.
    QString lastHelpPage() const {
        return opened.isEmpty() ? QString() : QFileInfo(opened.last().toLocalFile()).fileName();
    }
};

} // namespace

TEST(TableRewriteTools, PriceRecalculationWritesTheFactorBackAndRecalculates) {
    RewriteToolsWindow w;
    // The price stands in column 3, row 2, as text with a thousands space and a currency, so the
    // run has to read the number out of it.
    w.load({{u"Название"_qs, u"Артикул"_qs, u"Цена"_qs}, {u"Стол"_qs, u"A1"_qs, u"1 000 руб."_qs}});
    w.launch(app::ui::ToolWindow::PriceRecalculation);
    PriceRecalculationWindow* price = w.tools->priceWindow();
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->isVisible());
    EXPECT_EQ(price->windowTitle(), u" Пересчет цен"_qs);
    EXPECT_EQ(price->settings(), tools::PriceRecalculationSettings{});
    // Spaces around the factor and a decimal point are accepted; after the run the field shows the
    // same factor trimmed and with a comma, "1,1".
    price->factorEdit()->setText(u" 1.1 "_qs);
    price->recalculateButton()->click();
    EXPECT_EQ(price->factorEdit()->text(), u"1,1"_qs);
    // 1000 × 1.1 = 1100, written back as a bare number without the space and the currency.
    EXPECT_EQ(w.grid().cellAtColRow(3, 2), u"1100"_qs);
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    EXPECT_EQ(w.window.runEndMessage(), u"Готово. Изменено ячеек: 1"_qs);
    // Undo brings back the exact old text, currency included, and also clears the message, which
    // would otherwise describe a change that is no longer in the table.
    w.window.undoAction()->trigger();
    EXPECT_EQ(w.grid().cellAtColRow(3, 2), u"1 000 руб."_qs);
    EXPECT_EQ(w.window.runEndMessage(), QString());
    price->setSettings({.column = 1, .factor = u"2"_qs}); // "Стол" is not a price
    price->recalculateButton()->click();
    EXPECT_EQ(w.window.runEndMessage(), u"Готово. Таблица не изменена"_qs);

    price->factorEdit()->setText(u"x"_qs);
    price->recalculateButton()->click();
    // The whole list is compared, so this also shows that the two earlier runs, one of which
    // changed nothing, raised no message box.
    EXPECT_EQ(w.notifier.texts(), QStringList{tools::kBadFactorMessage});

    price->helpButton()->click();
    EXPECT_EQ(w.lastHelpPage(), u"price_recalculation.html"_qs);
}

TEST(TableRewriteTools, IdGenerationFillsTheChosenColumn) {
    RewriteToolsWindow w;
    // Only column 1 has data; the IDs will go into column 2, beside it.
    w.load({{u"Имя"_qs}, {u"a"_qs}, {u"b"_qs}});
    w.launch(app::ui::ToolWindow::IdGeneration);
    IdGenerationWindow* ids = w.tools->idWindow();
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->windowTitle(), u" Генерация ID"_qs);
    tools::IdGenerationSettings s = ids->settings();
    EXPECT_EQ(s, tools::IdGenerationSettings{});
    // With first ID 100 and step 10, row 2 gets 100 and row 3 gets 110. The header row takes no
    // number, so two cells change.
    s.column = 2;
    s.firstId = 100;
    s.step = 10;
    ids->setSettings(s);
    ids->generateButton()->click();
    EXPECT_EQ(w.grid().rowTexts(3), (QStringList{u"b"_qs, u"110"_qs}));
    EXPECT_EQ(w.window.runEndMessage(), u"Готово. Изменено ячеек: 2"_qs);
    // Overwriting with the same numbers changes no cell: the count says so.
    s.overwrite = true;
    ids->setSettings(s);
    ids->generateButton()->click();
    EXPECT_EQ(w.window.runEndMessage(), u"Готово. Таблица не изменена"_qs);
    // Now the numbers are 7 and 7 + 10 = 17. Both differ from the 100 and 110 already there, so
    // with overwriting on both cells count as changed.
    s.firstId = 7;
    ids->setSettings(s);
    ids->generateButton()->click();
    EXPECT_EQ(w.grid().rowTexts(3), (QStringList{u"b"_qs, u"17"_qs}));
    EXPECT_EQ(w.window.runEndMessage(), u"Готово. Изменено ячеек: 2"_qs);
    // Takes back the last run only: row 3 returns to 110 from the first run, not to an empty cell.
    w.window.undoAction()->trigger();
    EXPECT_EQ(w.window.runEndMessage(), QString());
    EXPECT_EQ(w.grid().rowTexts(3), (QStringList{u"b"_qs, u"110"_qs}));
    ids->helpButton()->click();
    EXPECT_EQ(w.lastHelpPage(), u"id_generation.html"_qs);
}

TEST(TableRewriteTools, RestructuringRunsAMethodWithItsGaugeAndStop) {
    RewriteToolsWindow w;
    w.load({{u"SKU"_qs, u"Цвет"_qs, u"Размер"_qs}, {u"1"_qs, u"red"_qs, u"XL"_qs}});
    w.launch(app::ui::ToolWindow::TableRestructuring);
    TableRestructuringWindow* r = w.tools->restructuringWindow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), u" Перестройка таблицы"_qs);
    EXPECT_EQ(r->pages()->count(), 3);
    EXPECT_FALSE(r->stopButton()->isEnabled());
    using M = TableRestructuringWindow::Method;
    // The first column stays, and each further cell becomes two, its header name and its value: 1,
    // red, XL turns into five cells.
    r->runButton(M::HeaderNamesToPairs)->click();
    EXPECT_EQ(w.grid().rowTexts(2), (QStringList{u"1"_qs, u"Цвет"_qs, u"red"_qs, u"Размер"_qs, u"XL"_qs}));
    EXPECT_EQ(r->gauge()->value(), 100);
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    EXPECT_TRUE(r->runButton(M::HeaderNamesToPairs)->isEnabled());

    // Works on the result of the run above and must give back the original header and row, so the
    // two methods are checked as inverses of each other.
    r->runButton(M::PairsToHeaderNames)->click();
    EXPECT_EQ(w.grid().rowTexts(1), (QStringList{u"SKU"_qs, u"Цвет"_qs, u"Размер"_qs}));
    EXPECT_EQ(w.grid().rowTexts(2), (QStringList{u"1"_qs, u"red"_qs, u"XL"_qs}));

    // A busy tab is refused with the usual message.
    {
        // The guard keeps the tab busy until the end of this block. The block matters: the next
        // run, just after it, needs the tab free again.
        app::BusyGuard guard = w.ws().tryMarkBusy(w.ws().activeIndex());
        EXPECT_TRUE(r->runMethod(M::HeaderNamesIntoCells).busy);
        EXPECT_TRUE(w.notifier.texts().isEmpty());
        EXPECT_EQ(w.window.statusBar()->currentMessage(), app::kTableBusyMessage);
    }
    r->runButton(M::HeaderNamesIntoCells)->click();
    // Each value is joined to its column's header with "=", and the number of cells in the row
    // stays at three.
    EXPECT_EQ(w.grid().rowTexts(2), (QStringList{u"1"_qs, u"Цвет=red"_qs, u"Размер=XL"_qs}));

    r->helpButton(M::PairsToHeaderNames)->click();
    EXPECT_EQ(w.lastHelpPage(), u"table_restructuring.html"_qs);

    // The window is wide enough for every tab's whole caption.
    QTabBar* tabs = r->pages()->tabBar();
    // Lets pending layout events through first, since the widths read below could otherwise be out
    // of date.
    QApplication::processEvents();
    EXPECT_GE(tabs->width(), tabs->sizeHint().width());
    EXPECT_GE(r->pages()->width(), tabs->sizeHint().width());
}

TEST(TableRewriteTools, TheStopButtonEndsARestructuringRun) {
    RewriteToolsWindow w;
    app::Grid big;
    // Four columns and 3001 rows: a header, then name and value pairs in rows 2 to 3000.
    big.resize(4, 3001);
    big.setRowTexts(1, {u"ID"_qs, u"n"_qs, u"v"_qs});
    for (int row = 2; row <= 3000; ++row)
        big.setRowTexts(row, {QString::number(row), u"Цвет"_qs, u"red"_qs});
    putTable(w.ws(), w.ws().activeIndex(), big);
    w.launch(app::ui::ToolWindow::TableRestructuring);
    TableRestructuringWindow* r = w.tools->restructuringWindow();
    using M = TableRestructuringWindow::Method;
    // At the first turn of the event loop the window shows it runs, before any row is done: every method's
    // run button is off (a second press does nothing) and the gauge shows activity.
    bool turned = false;
    // Queued before the run, because runMethod returns only when the run is over. The callback
    // therefore fires from inside the run, at its first turn of the event loop, and can refer to
    // the locals here.
    QTimer::singleShot(0, r, [&] {
        turned = true;
        EXPECT_TRUE(r->stopButton()->isEnabled());
        for (M m : {M::HeaderNamesToPairs, M::PairsToHeaderNames, M::HeaderNamesIntoCells})
            EXPECT_FALSE(r->runButton(m)->isEnabled());
        // A progress bar whose maximum and minimum are both 0 shows activity without a percentage.
        EXPECT_EQ(r->gauge()->maximum(), 0);
        EXPECT_EQ(w.grid().rowTexts(2), (QStringList{u"2"_qs, u"Цвет"_qs, u"red"_qs}));
        // The window's own second run is dropped silently, with `ran` false. That differs from a
        // tab held busy by something else, which is reported in the status bar.
        EXPECT_FALSE(r->runMethod(M::HeaderNamesIntoCells).ran);
        EXPECT_TRUE(w.notifier.texts().isEmpty()); // ignored, not refused with a message
        r->stopButton()->click();
    });
    const tools::TableToolOutcome outcome = r->runMethod(M::PairsToHeaderNames);
    // Without this check the expectations in the callback could be skipped unnoticed.
    ASSERT_TRUE(turned);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(r->stopButton()->isEnabled());
    EXPECT_TRUE(r->runButton(M::HeaderNamesIntoCells)->isEnabled());
    // The header is left as it was after a stop.
    EXPECT_EQ(w.grid().rowTexts(1), (QStringList{u"ID"_qs, u"n"_qs, u"v"_qs}));
    EXPECT_FALSE(w.ws().activeSheet()->undoAvailable()); // nothing changed: no undo step of its own
}

TEST(TableRewriteTools, ApiProcessingRunsInTheBackgroundWithItsStopAndReportsFailures) {
    RewriteToolsWindow w;
    FormHttpServer server;
    w.load({{u"Имя"_qs, u"Текст"_qs}, {u"a"_qs, u"стол"_qs}, {u"b"_qs, u"стул"_qs}});
    w.launch(app::ui::ToolWindow::PhpApiProcessing);
    ApiProcessingWindow* api = w.tools->apiWindow();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->windowTitle(), u" Обработка PHP скриптом или Api"_qs);
    EXPECT_EQ(api->settings(), tools::ApiProcessingSettings{});
    EXPECT_FALSE(api->stopButton()->isVisible());
    // A short pause between attempts keeps the failing run below quick.
    api->run().setRetryPauseMs(20);

    tools::ApiProcessingSettings s;
    // Column 2 holds two data cells, in rows 2 and 3, which is the total of 2 in the button and
    // status texts below.
    s.column = 2;
    s.url = server.url(u"/upper"_qs);
    s.parameter = u"data="_qs;
    api->setSettings(s);
    api->runButton()->click();
    // Checked straight after the click, before this test turns the event loop again: the click
    // only starts the run, and the window already shows it as running.
    EXPECT_FALSE(api->runButton()->isEnabled());
    EXPECT_TRUE(api->stopButton()->isVisible());
    EXPECT_TRUE(api->stopButton()->text().endsWith(u"/2 остановить"_qs));
    // The run button coming back on is the sign that the run has ended; waiting for it also lets
    // the run's events through.
    EXPECT_TRUE(QTest::qWaitFor([api] { return api->runButton()->isEnabled(); }, kEventWaitMs));
    EXPECT_FALSE(api->stopButton()->isVisible());
    EXPECT_EQ(w.grid().rowTexts(3), (QStringList{u"b"_qs, u"СТУЛ"_qs}));
    EXPECT_EQ(api->statusLabel()->text(), u"Готово. Изменено ячеек: 2. Обработано ячеек: 2 из 2"_qs);
    EXPECT_EQ(w.window.runEndMessage(), api->statusLabel()->text());
    EXPECT_TRUE(w.notifier.messages.isEmpty());

    s.url = server.url(u"/fail"_qs);
    api->setSettings(s);
    api->runButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([api] { return api->runButton()->isEnabled(); }, kEventWaitMs));
    EXPECT_EQ(w.grid().rowTexts(3), (QStringList{u"b"_qs, u"СТУЛ"_qs}));
    // Two cells failed but one message covers them both. The size is asserted because the next
    // line reads the first element.
    ASSERT_EQ(w.notifier.messages.size(), 1);
    EXPECT_TRUE(w.notifier.messages[0].text.startsWith(u"Не удалось обработать ячеек: 2 из 2."_qs));
    EXPECT_EQ(api->statusLabel()->text(), u"Готово. Таблица не изменена. Обработано ячеек: 0 из 2"_qs);
    EXPECT_EQ(w.window.runEndMessage(), api->statusLabel()->text());
    // The second run changed nothing: Undo takes back the first.
    w.window.undoAction()->trigger();
    EXPECT_EQ(w.grid().rowTexts(3), (QStringList{u"b"_qs, u"стул"_qs}));
    EXPECT_EQ(w.window.runEndMessage(), QString());
    EXPECT_EQ(api->statusLabel()->text(), QString());

    // A stop says how far the run got.
    s.url = server.url(u"/slow"_qs);
    api->setSettings(s);
    api->runButton()->click();
    // Stop comes right after the start, with no turn of the event loop between them in this test,
    // so no cell is done and the text can be exact: 0 %, 0 of 2.
    api->stopButton()->click();
    // A stop is not instant, so the end is awaited here too, for up to a minute.
    EXPECT_TRUE(QTest::qWaitFor([api] { return api->runButton()->isEnabled(); }, 60000));
    EXPECT_EQ(w.window.runEndMessage(),
              u"Остановлено на 0 %. Таблица не изменена. Обработано ячеек: 0 из 2"_qs);

    api->helpButton()->click();
    EXPECT_EQ(w.lastHelpPage(), u"api_processing.html"_qs);
}

TEST(TableRewriteTools, TheProjectKeepsTheFirstRestructuringMethodsFields) {
    RewriteToolsWindow w;
    auto& items = w.window.session().projectItems();
    // Read before the window exists, shown when it is created.
    ASSERT_TRUE(items.readText(settingsItemText(u"F22_SPIN36"_qs, u"4"_qs) +
                               settingsItemText(u"F22_EDIT1"_qs, u"Имя"_qs) +
                               settingsItemText(u"F22_EDIT2"_qs, u"Значение"_qs)));
    w.launch(app::ui::ToolWindow::TableRestructuring);
    const tools::RestructuringSettings s =
        w.tools->restructuringWindow()->settings(TableRestructuringWindow::Method::HeaderNamesToPairs);
    // The three stored items land in the start column, the name header and the value header, in
    // that order.
    EXPECT_EQ(s.startColumn, 4);
    EXPECT_EQ(s.nameHeader, u"Имя"_qs);
    EXPECT_EQ(s.valueHeader, u"Значение"_qs);
    tools::RestructuringSettings changed = s;
    changed.startColumn = 7;
    w.tools->restructuringWindow()->setSettings(TableRestructuringWindow::Method::HeaderNamesToPairs,
                                                changed);
    // The text is written after the window's settings changed, so it must carry the new 7 together
    // with the header name that was left alone.
    const QString written = items.writeText();
    EXPECT_TRUE(written.contains(settingsItemText(u"F22_SPIN36"_qs, u"7"_qs)));
    EXPECT_TRUE(written.contains(settingsItemText(u"F22_EDIT1"_qs, u"Имя"_qs)));
}

// The restructuring gauge follows the rows done, so at a stop it shows what the table keeps; the window
// says how each run ended, and a window opened again starts clean.
// Undo lets the run's message go from the restructuring window, and its full gauge with it.
TEST(TableRewriteTools, UndoEmptiesTheRestructuringGaugeWithItsMessage) {
    RewriteToolsWindow w;
    w.load({{"ID", "Цвет"}, {"1", "red"}, {"2", "blue"}});
    w.launch(app::ui::ToolWindow::TableRestructuring);
    TableRestructuringWindow* r = w.tools->restructuringWindow();
    // These three checks make sure there is a full gauge and a message to clear; otherwise the
    // expectations after the undo would prove nothing.
    ASSERT_FALSE(r->runMethod(TableRestructuringWindow::Method::HeaderNamesIntoCells).stopped);
    ASSERT_EQ(r->gauge()->value(), 100);
    ASSERT_FALSE(r->endText().isEmpty());
    w.window.undoActiveTab();
    EXPECT_EQ(r->endText(), QString());
    EXPECT_EQ(r->gauge()->value(), 0);
}

TEST(TableRewriteTools, TheRestructuringGaugeShowsTheRowsKeptAtAStopAndTheWindowSaysHowTheRunEnded) {
    RewriteToolsWindow w;
    // Large enough for the gauge to pass through intermediate values, so that a run can be caught
    // and stopped midway.
    constexpr int kRows = 200'000;
    app::Grid big;
    big.resize(4, kRows + 2);
    big.setRowTexts(1, {u"ID"_qs, u"Цвет"_qs, u"Размер"_qs});
    for (int row = 2; row <= kRows + 1; ++row)
        big.setRowTexts(row, {QString::number(row), u"red"_qs, u"XL"_qs});
    putTable(w.ws(), w.ws().activeIndex(), big);
    w.launch(app::ui::ToolWindow::TableRestructuring);
    TableRestructuringWindow* r = w.tools->restructuringWindow();
    using M = TableRestructuringWindow::Method;
    // Runs a method and presses Stop once the gauge shows `percent`.
    const auto runStoppedAt = [r](M method, int percent) {
        // The timer is local and captured by reference. That holds because runMethod returns only
        // after the run, and the timer is destroyed with this call, so it can't press Stop in a
        // later run.
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, r, [r, &stopper, percent] {
            // At the start of a run the gauge's maximum is 0, so its value means nothing yet; only
            // a maximum of 100 makes it a percentage.
            if (r->gauge()->maximum() == 100 && r->gauge()->value() >= percent) {
                r->stopButton()->click();
                stopper.stop();
            }
        });
        // An interval of 0 checks the gauge at each turn of the event loop. It has to start before
        // runMethod, which keeps control until the run ends.
        stopper.start(0);
        return r->runMethod(method);
    };

    // Header names into the cells, stopped: the rows done are a prefix, and the gauge shows their share.
    tools::TableToolOutcome outcome = runStoppedAt(M::HeaderNamesIntoCells, 10);
    ASSERT_TRUE(outcome.stopped);
    int kept = 0;
    // Counts the finished rows from row 2 down, so kept + 2 is the first row not done; the bound
    // ends the count if all rows were done.
    while (kept < kRows && w.grid().cellAtColRow(2, kept + 2) == u"Цвет=red"_qs)
        ++kept;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, kRows);
    // Samples every 997th of the remaining rows, enough to find a stray write without reading them
    // all.
    for (int row = kept + 2; row <= kRows + 1; row += 997)
        ASSERT_EQ(w.grid().cellAtColRow(2, row), u"red"_qs) << row;
    const int percent = int(std::lround(kept * 100.0 / kRows));
    EXPECT_EQ(r->gauge()->value(), percent);
    // Two cells change in each finished row, colour and size. With 20,500 rows kept, 10.25 rounds
    // to 10 % and the count is 41,000.
    const QString stoppedText = u"Остановлено на %1 %. Изменено ячеек: %2"_qs.arg(percent).arg(2 * kept);
    EXPECT_EQ(r->endText(), stoppedText);
    EXPECT_EQ(w.window.runEndMessage(), stoppedText);

    // Header names into pairs, stopped: it writes nothing before it has read every row, so a stop keeps
    // nothing and the gauge goes back to 0.
    const app::Grid before = w.grid();
    // The gauge does reach 10 here, from reading rows alone, which is why its value at the stop
    // can't stand for rows kept.
    outcome = runStoppedAt(M::HeaderNamesToPairs, 10);
    ASSERT_TRUE(outcome.stopped);
    EXPECT_EQ(app::tableChanges(before, w.grid()), app::TableChanges{});
    EXPECT_EQ(r->gauge()->value(), 0);
    EXPECT_EQ(r->endText(), u"Остановлено на 0 %. Таблица не изменена"_qs);

    // Undone: the message goes from the window too.
    w.window.undoActiveTab();
    EXPECT_EQ(r->endText(), QString());
    EXPECT_EQ(w.window.runEndMessage(), QString());

    // A whole run (the rows done before get the header a second time), then the window closed and opened
    // again.
    outcome = r->runMethod(M::HeaderNamesIntoCells);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(r->gauge()->value(), 100);
    // All 200,000 data rows have two changed cells, so the count is 400,000.
    EXPECT_EQ(r->endText(), u"Готово. Изменено ячеек: %1"_qs.arg(2 * kRows));
    // Closing doesn't destroy the window: the launcher shows the same object again, so `r` stays
    // valid and its gauge and message must have been reset.
    r->close();
    w.launch(app::ui::ToolWindow::TableRestructuring);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->gauge()->value(), 0);
    EXPECT_EQ(r->endText(), QString());
}
