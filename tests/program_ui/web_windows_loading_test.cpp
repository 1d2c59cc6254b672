// The program starts without a browser: the real executable shows its main window with no library of
// Qt WebEngine, Quick or Qml (nor libcurl) in the process; the web windows bring them in when the first one
// opens, also when the program runs as root.
#include "program_fixture.h"
#include "real_program.h"

#include "app/ui/tool_launchers.h"
#include "test_time.h"
#include "web/ui/browser_view.h"
#include "web/ui/page_preview_tool.h"
#include "web/ui/page_preview_window.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The names of the process's mapped libraries that belong to the browser.
QStringList browserLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("maps unreadable")};
    const QString text = QString::fromUtf8(maps.readAll());
    static const QRegularExpression browser(QStringLiteral(R"(libQt6(WebEngine|Quick|Qml)\w*\.so)"));
    QStringList found;
    for (auto it = browser.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(0));
    found.removeDuplicates();
    return found;
}

// The browser's warnings about being set up too late: an address scheme registered after the browser
// started (or not at all), no OpenGL context shared with the program's windows.
QStringList setupWarnings;
QtMessageHandler otherHandler = nullptr;
void recordSetupWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    for (const char* late : {"scheme", "initialized from a plugin", "WebEngineContext used before"})
        if (message.contains(QLatin1String(late), Qt::CaseInsensitive))
            setupWarnings.append(message);
    otherHandler(type, context, message);
}

// The browser's helper processes the program started.
QStringList browserHelpers(qint64 pid) {
    QStringList found;
    for (const QString& child : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ..."
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.value(1).toLongLong() == pid && line.contains("(QtWebEngineProc"))
            found.append(child);
    }
    return found;
}

bool mapsLibrary(qint64 pid, const QString& name) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(name);
}

} // namespace

TEST(WebWindowsLoading, TheProgramShowsItsWindowWithoutTheBrowsersLibraries) {
    QTemporaryDir dir;
    RealProgram program(dir.path());
    ASSERT_TRUE(program.start()) << program.output.toStdString();
    QTest::qWait(1000); // what the window does in its first second counts too
    const qint64 pid = program.process.processId();
    EXPECT_TRUE(mapsLibrary(pid, QStringLiteral("libQt6Widgets.so")));
    EXPECT_EQ(browserLibraries(pid), QStringList());
    EXPECT_FALSE(mapsLibrary(pid, QStringLiteral("libgridora_web_windows")));
    // Nor libcurl: it comes with the first network request.
    EXPECT_FALSE(mapsLibrary(pid, QStringLiteral("libcurl")));
}

// The browser engine's sandbox cannot start for the superuser, and the engine then ends the whole process
// with the user's edits. The program, started as root without the switch the tests set for themselves,
// clears a cell of its table, opens the page preview (its toolbar button) and the image search (F1 in the
// main window), and seconds later, with its browser's helper processes running, still asks at exit about
// the change.
TEST(WebWindowsLoading, AsRootTheBrowserWindowsOpenAndTheProgramKeepsItsEdits) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the superuser's run is what this test is about";
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("товары.csv"));
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Название;Цена\nСтул;100\n");
    }
    RealProgram program(dir.path());
    program.env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    program.env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    program.env.insert(QStringLiteral("GRIDORA_PRESS_AT_START"),
                       QStringLiteral("Очистить выделенные ячейки (Del),ToolButton31,F1,3000ms,exitAction"));
    ASSERT_TRUE(program.start({table})) << program.output.toStdString();
    ASSERT_TRUE(program.waitForOutput("gridora: pressed exitAction")) << program.output.toStdString();
    const QString output = QString::fromUtf8(program.output);
    const auto lineOf = [&](const QString& command) {
        return output.section(QStringLiteral("gridora: pressed ") + command + u';', 1).section(u'\n', 0, 0);
    };
    EXPECT_TRUE(lineOf(QStringLiteral("ToolButton31")).contains(u"Webpage Preview")) << output.toStdString();
    EXPECT_TRUE(lineOf(QStringLiteral("F1")).contains(u"ZevudEdezove")) << output.toStdString();
    EXPECT_TRUE(lineOf(QStringLiteral("exitAction"))
                    .contains(QStringLiteral("Сохранить изменения в открытом файле ") + table + u'?'))
        << output.toStdString();
    EXPECT_TRUE(program.running());
    EXPECT_FALSE(browserHelpers(program.process.processId()).isEmpty());
}

TEST(WebWindowsLoading, ThePagePreviewLoadsTheBrowserWhenItOpensAndShowsAPage) {
    QTemporaryDir dir;
    WholeProgram program(dir.path());
    program.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.window));
    const qint64 self = QCoreApplication::applicationPid();
    // Nothing of the browser before a web window opens, unless an earlier test of this process opened one
    // (ctest runs each test in a process of its own).
    const bool firstWebWindow = browserLibraries(self).isEmpty();

    // The test lies beside the library as the program does, and goes through the same loading.
    setupWarnings.clear();
    otherHandler = qInstallMessageHandler(recordSetupWarnings);
    program.window.launchers().launcher(QStringLiteral("ToolButton31"))->trigger(); // "Webpage Preview"
    qInstallMessageHandler(otherHandler);
    if (firstWebWindow) {
        EXPECT_EQ(setupWarnings, QStringList());
    }
    auto* tool = program.window.findChild<gridora::web::ui::PagePreviewTool*>();
    ASSERT_TRUE(tool && tool->window()) << program.notifier.texts().join(u'\n').toStdString();
    EXPECT_TRUE(tool->window()->isVisible());
    EXPECT_TRUE(mapsLibrary(self, QStringLiteral("libgridora_web_windows")));
    EXPECT_TRUE(browserLibraries(self).contains(QStringLiteral("libQt6WebEngineCore.so")));

    // A document made in memory: its address scheme was registered when the library came in.
    gridora::web::ui::BrowserView& browser = tool->window()->browser();
    bool finished = false;
    bool ok = false;
    browser.onLoadFinished(&program.window, [&](bool loaded) {
        finished = true;
        ok = loaded;
    });
    browser.showDocument(QStringLiteral("<p>Страница из памяти</p>"), gridora::web::DocumentOrigin::CellText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
    EXPECT_TRUE(ok);
    EXPECT_EQ(browser.url().scheme(), QStringLiteral("gridora-page"));
    EXPECT_EQ(browser.pageText().trimmed(), QStringLiteral("Страница из памяти"));
    EXPECT_TRUE(program.notifier.texts().isEmpty());
}
