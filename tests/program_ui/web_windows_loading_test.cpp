// The program starts without a browser: the real executable shows its main window with no library of
// Qt WebEngine, Quick or Qml (nor libcurl) in the process; the web windows bring them in when the first one
// opens.
#include "program_fixture.h"

#include "app/ui/tool_launchers.h"
#include "test_time.h"
#include "web/ui/browser_view.h"
#include "web/ui/page_preview_tool.h"
#include "web/ui/page_preview_window.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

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

bool mapsLibrary(qint64 pid, const QString& name) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(name);
}

} // namespace

TEST(WebWindowsLoading, TheProgramShowsItsWindowWithoutTheBrowsersLibraries) {
    // A copy of the executable in a folder of its own: the program keeps its options beside itself.
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("gridora"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GRIDORA_EXECUTABLE), program));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("GRIDORA_REPORT_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("GRIDORA_UPDATE_URL"), QStringLiteral("http://127.0.0.1:9/"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(kEventWaitMs));
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
            return out.contains("window shown") || process.state() != QProcess::Running;
        },
        kEventWaitMs));
    ASSERT_TRUE(out.contains("gridora: window shown")) << out.toStdString();
    QTest::qWait(1000); // what the window does in its first second counts too
    const qint64 pid = process.processId();
    EXPECT_TRUE(mapsLibrary(pid, QStringLiteral("libQt6Widgets.so")));
    EXPECT_EQ(browserLibraries(pid), QStringList());
    EXPECT_FALSE(mapsLibrary(pid, QStringLiteral("libgridora_web_windows")));
    // Nor libcurl: it comes with the first network request.
    EXPECT_FALSE(mapsLibrary(pid, QStringLiteral("libcurl")));
    process.kill();
    process.waitForFinished(10000);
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
