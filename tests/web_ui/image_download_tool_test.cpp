/*
 * Drives the image download, FTP settings and renaming windows as a user would, against servers on
 * the loopback address, and checks the sheet's cells, the files on disk and the windows' labels.
 * ShownWindow holds a main window with a scripted notifier in place of message boxes;
 * DownloadAndRename builds on it for tests that hand one run's cells to the renaming. Runs and
 * connection tests finish while the Qt event loop turns, so a test clicks, checks passing states
 * at once, then waits on a QSignalSpy or qWaitFor. Addresses go into column 3, from row 2 down.
 */
#include "web/ui/image_download_tool.h"

#include "app/ui/cell_hooks.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/message_box_notifier.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "loopback_ftp_server.h"
#include "loopback_http_server.h"
#include "png_bytes.h"
#include "project/program_session.h"
#include "scripted_notifier.h"
#include "silent_tcp_server.h"
#include "test_time.h"
#include "web/image_download_run.h"
#include "web/image_gallery_page.h"
#include "web/ui/ftp_settings_window.h"
#include "web/ui/image_download_window.h"
#include "web/ui/image_processing_window.h"
#include "web/ui/image_renaming_window.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <iostream>

using namespace gridora;
using gridora::app::MessageAnswer;
using gridora::app::ui::MainWindow;
using namespace gridora::web;
using namespace gridora::web::ui;

namespace {

// The member order matters: the main window takes the folder's path and the notifier's address,
// and the tool takes the window. Destruction runs the other way, so the window is gone before its
// notifier and its folder.
struct ShownWindow {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    ImageDownloadTool* tool = new ImageDownloadTool(window);

    ShownWindow() {
        window.show();
        // The first tab appears while the event loop turns, and the helpers below dereference the
        // active sheet, so they may run only after this wait. The check is EXPECT because a fatal
        // gtest assertion returns from its function and can't be used in a constructor.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    }
    const app::Grid& grid() { return window.workspace().activeSheet()->grid(); }
    // grid() is read-only, so a write goes through the workspace's editTable. The extent handed
    // over names the same single cell that the callback changes; keep the two in step.
    void setCell(int col, int row, const QString& text) {
        window.workspace().editTable(window.workspace().activeIndex(), app::TableExtent::cell(col, row),
                                     [&](app::Grid& g) { return g.setCellAtColRow(col, row, text); });
    }
    // Shows the download window saving into "pics" of the test's folder.
    ImageDownloadWindow& downloadWindow() {
        tool->showWindow();
        ImageDownloadWindow& shown = *tool->window();
        // Starts from the window's current settings so that the folder is the one field changed.
        // The folder ends in "/" because tests append file names to it directly, as in saveFolder
        // + "p4.jpg".
        ImageDownloadSettings s = shown.settings();
        s.saveFolder = dir.path() + "/pics/";
        shown.setSettings(s);
        return shown;
    }
};

// Every "/img/" path of the server answers with a small PNG.
void serveImages(LoopbackHttpServer& server) {
    LoopbackHttpServer::Reply image;
    image.body = pngBytes(2, 2);
    server.routePrefix("/img/", image);
}

// The download and renaming windows over one shown main window, the server answering with images; the
// pages the cell opening opens are recorded.
struct DownloadAndRename {
    // Each member below needs ones above it: the renaming tool takes w's main window, download
    // shows the download window, and finished watches that window's run. Reordering them would use
    // members that are not built yet.
    LoopbackHttpServer server;
    ShownWindow w;
    ImageRenamingTool* renaming = new ImageRenamingTool(w.window);
    QList<QUrl> opened;
    ImageDownloadWindow& download = w.downloadWindow();
    QSignalSpy finished{&download.run(), &ImageDownloadRun::finished};

    DownloadAndRename() {
        serveImages(server);
        // The comma expression records the page and then returns true, so the caller takes it as
        // opened and no real browser or viewer starts.
        w.window.setUrlOpener([this](const QUrl& url) { return opened.append(url), true; });
        download.run().downloadOptions.retryPauseMs = 10;
    }
    QString cell(int row) { return w.grid().cellAtColRow(3, row); }
    QList<QUrl> openCell(int row) {
        // Cleared first, so the returned list holds the pages of this call alone. The cell is
        // selected before the click because the hook takes no argument and works on the current
        // cell.
        opened.clear();
        w.window.activePage()->view()->selectGridCell(3, row);
        w.window.cellHooks().N124Click();
        return opened;
    }
    bool runDownload(const ImageDownloadSettings& s) {
        download.setSettings(s);
        download.startButton()->click();
        // QSignalSpy::wait sees only signals sent after it starts, so this relies on the run
        // ending later, in the event loop, and not inside click(). The result is false when the
        // time runs out.
        return finished.wait(kEventWaitMs);
    }
    ImageRenamingWindow& renamingWindow() {
        renaming->showWindow();
        return *renaming->window();
    }
};

} // namespace

TEST(ImageDownloadTool, SettingsTravelThroughProjectFilesBeforeAndAfterTheWindowsExist) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    const QString project = dir.filePath("p.gproj");
    ImageDownloadSettings download;
    download.urlColumn = 7;
    download.separator = ",[OUT];";
    download.saveFolder = "/data/img/";
    download.numberedRenaming = false;
    download.threadCount = 3;
    FtpSettings ftp;
    ftp.userName = "shop";
    ftp.password = "pw";
    ftp.server = "ftps://h[PORT]990";
    ftp.passiveMode = true;
    ImageProcessingSettings processing;
    processing.mode = ResizeMode::SetSize;
    processing.jpegQuality = 33;
    processing.mirror = true;
    {
        // This scope destroys the first window and tool before the project file is read back, so
        // the objects that load it below start afresh. The tool is declared after the window and
        // therefore goes first.
        MainWindow window{dir.path(), &notifier};
        ImageDownloadTool tool(window);
        tool.setSettings(download);
        tool.setFtpSettings(ftp);
        tool.setProcessingSettings(processing);
        ASSERT_TRUE(window.session().projectFiles().SavePROjectToAFile(project));
    }
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Pins the text of the saved items as well as the round trip: the address column appears as 7,
    // the password as pw and the JPEG quality as 33. A changed tag would still load back here but
    // would no longer match existing project files.
    for (const char* item :
         {"<F17_SPIN37>7</F17_SPIN37>", "<F17_TB40>0</F17_TB40>", "<F18_EDIT46>pw</F18_EDIT46>",
          "<F18_CHCK37>1</F18_CHCK37>", "<F19_RB27>4</F19_RB27>", "<F19_TRACKBAR1>33</F19_TRACKBAR1>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(item))) << item;

    MainWindow window{dir.path(), &notifier};
    ImageDownloadTool tool(window);
    // No window exists yet, so the loaded settings have to be kept by the tool itself. The checks
    // after the show calls then prove that each window, once made, takes them over from the tool.
    EXPECT_EQ(tool.window(), nullptr);
    ASSERT_TRUE(window.session().projectFiles().LoadPROjectFromAFile(project));
    EXPECT_EQ(tool.settings(), download);
    EXPECT_EQ(tool.ftpSettings(), ftp);
    EXPECT_EQ(tool.processingSettings(), processing);
    tool.showWindow();
    tool.showFtpWindow();
    tool.showProcessingWindow();
    EXPECT_EQ(tool.window()->settings(), download);
    EXPECT_EQ(tool.ftpWindow()->settings(), ftp);
    EXPECT_EQ(tool.processingWindow()->settings(), processing);
}

TEST(ImageDownloadTool, ARunFromTheWindow) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply image;
    // Real image bytes: an answer that is no image would count as an error.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QBuffer buffer(&image.body);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    image.pieces = 2;
    image.pauseMs = 50;
    server.routePrefix("/img/", image);
    ShownWindow w;
    // Remembered up front so that the later checks ask about the sheet the run was started on, by
    // its slot.
    const int slot = w.window.workspace().activeIndex();
    // One cell with two addresses, of which the second has no route on the server. That gives a
    // cell whose result is half reference, half address.
    w.setCell(3, 2, server.url("/img/a.jpg") + "," + server.url("/gone.jpg"));
    w.setCell(3, 3, server.url("/img/b.jpg"));
    w.tool->showWindow();
    ImageDownloadWindow& window = *w.tool->window();
    ImageDownloadSettings s = window.settings();
    s.saveFolder = w.dir.path() + "/pics/";
    window.setSettings(s);
    // The failing address is tried again after a pause; a short one keeps the test quick.
    window.run().downloadOptions.retryPauseMs = 10;

    QSignalSpy finished(&window.run(), &ImageDownloadRun::finished);
    window.startButton()->click();
    // Nothing between the click and these checks turns the event loop, so they see the run in
    // progress: Start off, Stop on, and the sheet locked against editing. They have to stay before
    // the wait below.
    EXPECT_FALSE(window.startButton()->isEnabled());
    EXPECT_TRUE(window.stopButton()->isEnabled());
    EXPECT_FALSE(w.window.pageOfSlot(slot)->editor()->isEnabled());
    EXPECT_TRUE(w.window.workspace().isBusy(slot));
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_TRUE(window.startButton()->isEnabled());
    EXPECT_FALSE(window.stopButton()->isEnabled());
    EXPECT_TRUE(w.window.pageOfSlot(slot)->editor()->isEnabled());
    // The address that failed stays in its cell.
    EXPECT_EQ(w.grid().cellAtColRow(3, 2), "images/a.jpg," + server.url("/gone.jpg"));
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), "images/b.jpg");
    EXPECT_TRUE(w.window.workspace().sheet(slot).modified());
    EXPECT_FALSE(w.window.workspace().isBusy(slot));
    // Row 3 is the last filled row, hence 3/3. a.jpg and b.jpg make 2 downloaded, gone.jpg makes 1
    // error. The label is compared whole, spaces included.
    EXPECT_EQ(window.statusLabel()->text(), "строка: 3/3   скачано: 2   ошибка: 1   взято из cache: 0");
    EXPECT_EQ(window.ftpStatusLabel()->text(), "ftp   (upload не включен)");
    ASSERT_TRUE(window.failuresLink()->isVisible());
    window.copyFailures();
    // Each copied address ends with its own line break, so a single failure still carries "\r\n".
    EXPECT_EQ(QApplication::clipboard()->text(), server.url("/gone.jpg") + "\r\n");
    EXPECT_EQ(w.notifier.texts().last(), "Информация скопирована в буфер обмена");

    // With «убирать из ячеек адреса, которые не удалось скачать» ticked a second run removes it and keeps
    // the references the first one wrote.
    s = window.settings();
    // The option is off by default, which is why the first run left the failed address in its
    // cell.
    EXPECT_FALSE(s.dropFailedAddresses);
    s.dropFailedAddresses = true;
    window.setSettings(s);
    EXPECT_TRUE(window.settings().dropFailedAddresses);
    window.startButton()->click();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(w.grid().cellAtColRow(3, 2), "images/a.jpg");
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), "images/b.jpg");
    // The two references from the first run count as neither downloaded nor failed nor cached.
    // Only gone.jpg is tried again and fails, which gives 0 downloaded and 1 error.
    EXPECT_EQ(window.statusLabel()->text(), "строка: 3/3   скачано: 0   ошибка: 1   взято из cache: 0");

    QList<QUrl> opened;
    w.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    emit window.helpRequested(); // the link "справка по функции скачивания картинок"
    // Fatal, because opened[0] is read next and again for the page's path.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/image_download.html"));

    // The page names the two prefix fields by the window's labels, each with its own field's hint.
    QFile page(opened[0].toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const QList<std::pair<QString, QString>> prefixes{
        {"префикс ссылок", "префикс для скачанных картинок"},
        {"префикс URL", "префикс для ссылок скачиваемых картинок"}};
    for (const auto& [label, hint] : prefixes) {
        bool labelled = false;
        for (const QLabel* l : window.findChildren<QLabel*>())
            labelled = labelled || l->text() == label;
        EXPECT_TRUE(labelled) << label.toStdString();
        bool hinted = false;
        // Compared by its beginning, since a tip may go on after the hint.
        for (const QLineEdit* e : window.findChildren<QLineEdit*>())
            hinted = hinted || e->toolTip().startsWith(hint);
        EXPECT_TRUE(hinted) << hint.toStdString();
        // The help page is searched for a list item that opens with the label in bold, so a label
        // renamed in the window but not in the page fails here.
        const qsizetype at = html.indexOf("<li><b>" + label + "</b>");
        ASSERT_GE(at, 0) << label.toStdString();
        // Cuts out the text from the item's start to the first "</li>" after it. The hint must
        // then stand in this field's own item; finding it elsewhere on the page, say in the other
        // prefix's item, is not enough.
        const QString item = html.mid(at, html.indexOf("</li>", at) - at);
        EXPECT_TRUE(item.contains(hint)) << item.toStdString();
    }
}

TEST(ImageDownloadTool, FolderPanelAndCacheFileCommands) {
    ShownWindow w;
    w.tool->showWindow();
    ImageDownloadWindow& window = *w.tool->window();
    EXPECT_FALSE(window.folderPanel()->isVisible());
    window.folderPanelButton()->click();
    EXPECT_TRUE(window.folderPanel()->isVisible());

    ImageDownloadSettings s = window.settings();
    s.cacheFile = w.dir.path() + "/cache.txt";
    window.setSettings(s);
    // The answer is queued before the call, because the question is asked and answered inside
    // clearCacheFile().
    w.notifier.answerNext(MessageAnswer::Yes);
    window.clearCacheFile();
    EXPECT_EQ(w.notifier.texts().last(), "Файла " + s.cacheFile + " не существует на диске");
    {
        QFile f(s.cacheFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("k{DATASEP}v\r\n");
    }
    w.notifier.answerNext(MessageAnswer::No);
    window.clearCacheFile();
    // After No the file keeps its content: "k" is 1 byte, "{DATASEP}" 9, "v" 1 and the line break
    // 2, together 13.
    EXPECT_EQ(QFile(s.cacheFile).size(), 13);
    w.notifier.answerNext(MessageAnswer::Yes);
    window.clearCacheFile();
    EXPECT_EQ(w.notifier.texts().last(), "Файл " + s.cacheFile + " очищен от записей");
    EXPECT_EQ(QFile(s.cacheFile).size(), 0);

    // A cache file that is not there is one message, the opener's.
    const qsizetype before = w.notifier.texts().size();
    QFile::remove(s.cacheFile);
    window.openCacheFile();
    ASSERT_EQ(w.notifier.texts().size(), before + 1) << w.notifier.texts().join(" | ").toStdString();
    EXPECT_TRUE(w.notifier.texts().last().contains(s.cacheFile)) << w.notifier.texts().last().toStdString();

    QList<QUrl> opened;
    // Replaces the window's opener with one that records the address and reports failure. From
    // here on no real program is asked to open anything.
    window.openUrl = [&](const QUrl& url) {
        opened.append(url);
        return false;
    };
    window.openCacheFile();
    // The cache file was removed above, yet the opener is still asked for it: openCacheFile()
    // leaves a missing file to the opener.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(s.cacheFile)});
    // Neither "made" nor "by" exists, so the click has to create the whole path. The setting has
    // no last "/", while the address opened below ends with one.
    s.saveFolder = w.dir.path() + "/made/by/click";
    window.setSettings(s);
    window.chooseSaveFolder(true);
    EXPECT_TRUE(QFileInfo(w.dir.path() + "/made/by/click").isDir());
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(w.dir.path() + "/made/by/click/"));
}

namespace {

// Lets a window lay itself out again after a label changed.
void settleLayout() {
    // Handling one layout request can post further events, so one turn may leave the window half
    // laid out. Three turns are a fixed limit, which also ends when a window keeps posting events.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// A status line that names a long address neither widens the download window nor takes it past the
// screen; the line is cut short and shows the whole text in its tip. The same for the FTP window's line.
TEST(ImageDownloadTool, LongStatusLinesKeepTheWindowsSizeOnScreen) {
    SilentTcpServer silent;
    ShownWindow w;
    ImageDownloadWindow& window = w.downloadWindow();
    // Sizes are taken only after the window is on screen and has settled; a width read earlier
    // could change for reasons that have nothing to do with the label.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settleLayout();
    const int width = window.width();
    const int room = window.screen()->availableGeometry().width();
    // 230 letters without a break, so word wrapping can't shorten the line. With the scheme, host
    // and extension the address has 252 characters plus the digits of the port.
    const QString longUrl = QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()) + QString(230, u'a') +
                            QStringLiteral(".jpg");
    w.setCell(3, 2, longUrl);
    window.run().downloadOptions.limits.stallTimeoutSec = 3600; // only the stop ends the download
    QSignalSpy finished(&window.run(), &ImageDownloadRun::finished);
    ASSERT_TRUE(window.startRun());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.statusLabel()->text().contains(longUrl); }, kEventWaitMs));
    settleLayout();
    EXPECT_EQ(window.width(), width);
    EXPECT_LE(window.frameGeometry().width(), room);
    // text() still returns the whole line although the label draws it shortened, so other tests
    // may compare the full text.
    EXPECT_EQ(window.statusLabel()->toolTip(), window.statusLabel()->text());
    window.stopButton()->click();
    // The finish may already have been recorded, and wait() counts only later signals; the count
    // is therefore looked at first.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(kEventWaitMs));
    settleLayout();
    EXPECT_EQ(window.width(), width);
    EXPECT_LE(window.frameGeometry().width(), room);

    w.tool->showFtpWindow();
    FtpSettingsWindow& ftp = *w.tool->ftpWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ftp));
    settleLayout();
    const int ftpWidth = ftp.width();
    // Writes the text straight into the label, so this half needs no server and no running test,
    // just a line with 300 letters that can't wrap.
    ftp.testStatus()->setText(QStringLiteral("Идёт проверка подключения к ") + QString(300, u'h') +
                              QStringLiteral(":21… «Отмена» прерывает её."));
    ftp.testStatus()->show();
    settleLayout();
    EXPECT_EQ(ftp.width(), ftpWidth);
    EXPECT_LE(ftp.frameGeometry().width(), ftp.screen()->availableGeometry().width());
}

// The box that tells a connection test's result stays on the screen with a working folder of 251 characters
// that cannot wrap (the message names it twice): the folder is cut short, and the whole message is in the
// box's details.
TEST(ImageDownloadTool, TheFtpTestBoxStaysOnTheScreenWithALongFolder) {
    LoopbackFtpServer server("shop", "pw");
    // This test uses real message boxes instead of the scripted notifier, because the size of the
    // box is what it measures.
    app::ui::MessageBoxNotifier boxes;
    FtpSettingsWindow ftp(boxes);
    ftp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ftp));
    FtpSettings s;
    s.server = server.serverText();
    s.userName = "shop";
    s.password = "pw";
    s.passiveMode = true;
    s.folder = "/" + QString(250, u'f');
    ftp.setSettings(s);
    QRect box;
    QRect room;
    QString text;
    QString details;
    // A modal box runs its own event loop until it is answered, so code after the click can't be
    // relied on to close it. The timer keeps firing inside that loop, where it finds the box,
    // measures it and presses OK.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A filled text means a box was already measured, so later ticks leave the first result
        // alone. The other two conditions skip ticks that come before the box is shown.
        if (!shown || !shown->isVisible() || !text.isEmpty())
            return;
        settleLayout();
        box = shown->frameGeometry();
        room = shown->screen()->availableGeometry();
        text = shown->text();
        details = shown->detailedText();
        // Clicked last: geometry, screen and texts have to be read while the box is still open.
        shown->button(QMessageBox::Ok)->click();
    });
    watcher.start(20);
    ftp.testButton()->click();
    // Waits for both: the text shows that the box was seen, and testing() turning false shows that
    // the window has finished with the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty() && !ftp.testing(); }, kEventWaitMs));
    EXPECT_LE(box.width(), room.width());
    EXPECT_TRUE(text.startsWith(kFtpConnectedMessage)) << text.toStdString();
    // The visible text must not hold the folder in full, while the details must, between its
    // quotation marks. The folder is 251 characters long, "/" and 250 letters.
    EXPECT_FALSE(text.contains(s.folder));
    EXPECT_TRUE(details.startsWith(kFtpConnectedMessage)) << details.toStdString();
    EXPECT_TRUE(details.contains("«" + s.folder + "»"));
}

namespace {

// Clicks «проверить подключение» and waits for the test to end; the message it ended with.
QString testFtpAndWait(ShownWindow& w, FtpSettingsWindow& ftp) {
    // This count is also the index of the message the test will add. QList::value gives an empty
    // string if none came, so a caller's comparison fails instead of reading past the end.
    const qsizetype before = w.notifier.texts().size();
    ftp.testButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ftp.testing(); }, kEventWaitMs));
    EXPECT_EQ(w.notifier.texts().size(), before + 1);
    return w.notifier.texts().value(before);
}

} // namespace

TEST(ImageDownloadTool, FtpWindowTestsItsFields) {
    ShownWindow w;
    w.tool->showFtpWindow();
    FtpSettingsWindow& ftp = *w.tool->ftpWindow();
    FtpSettings s;
    // Nothing but blanks and a line break, which counts as no server once cleaned. The message
    // comes within the click and no test starts, so testing() is checked without waiting.
    s.server = "  \r\n ";
    s.userName = " user ";
    ftp.setSettings(s);
    ftp.testButton()->click();
    EXPECT_EQ(w.notifier.texts().last(), kFtpNoServerMessage);
    EXPECT_FALSE(ftp.testing());
    EXPECT_EQ(ftp.settings().userName, "user");

    ftp.testLimits.connectTimeoutMs = 2000;
    s.server = "127.0.0.1[PORT]1"; // nothing listens there
    ftp.setSettings(s);
    QString message = testFtpAndWait(w, ftp);
    EXPECT_TRUE(message.startsWith(u"Не удалось подключиться к серверу ("_qs)) << message.toStdString();
    EXPECT_EQ(ftp.testButton()->text(), "проверить подключение");

    // A server that never greets: the test waits for its time-out on a worker thread, while the window
    // says so and the program goes on: a key typed into a field reaches it.
    SilentTcpServer silent;
    // Bounds the wait for an answer, as the connect limit above bounds the connection. The silent
    // server accepts the connection, so it is this limit that ends the test, after one second.
    ftp.testLimits.stallTimeoutSec = 1;
    s.server = QStringLiteral("127.0.0.1[PORT]%1").arg(silent.port());
    ftp.setSettings(s);
    auto* password = ftp.findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    ASSERT_NE(password, nullptr);
    bool typed = false;
    // Queued before the click but run only when the event loop turns, which happens in
    // testFtpAndWait() after the click has started the test. The checks inside therefore see a
    // running test.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(ftp.testing());
        EXPECT_EQ(ftp.testButton()->text(), "Отмена");
        EXPECT_TRUE(ftp.testStatus()->isVisibleTo(&ftp));
        EXPECT_TRUE(ftp.testStatus()->text().startsWith(
            QStringLiteral("Идёт проверка подключения к 127.0.0.1:%1").arg(silent.port())))
            << ftp.testStatus()->text().toStdString();
        QTest::keyClicks(password, QStringLiteral("pw"));
        typed = true;
    });
    message = testFtpAndWait(w, ftp);
    // Without this check the test would pass even if the queued function, and all its
    // expectations, had never run.
    EXPECT_TRUE(typed);
    EXPECT_TRUE(message.startsWith(u"Время ожидания ответа сервера истекло ("_qs)) << message.toStdString();
    // The end of the test must not write the settings it started with back over what was typed
    // meanwhile.
    EXPECT_EQ(ftp.settings().password, "pw");
    EXPECT_FALSE(ftp.testStatus()->isVisibleTo(&ftp));
    EXPECT_EQ(ftp.testThreads(), 0);
    EXPECT_TRUE(ftp.isVisible());

    LoopbackFtpServer server("shop", "pw");
    // Prepares the folder for the last two cases: /shop exists, /shop/new does not, and
    // /shop/list.txt is a plain file where a folder is asked for.
    QDir(server.root()).mkpath("shop");
    QFile list(server.root() + "/shop/list.txt");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();
    s.server = server.serverText();
    s.userName = "shop";
    s.password = " pw ";
    s.passiveMode = true;
    ftp.setSettings(s);
    EXPECT_EQ(testFtpAndWait(w, ftp), kFtpConnectedMessage);
    EXPECT_EQ(ftp.settings().password, "pw"); // the cleaned fields are shown
    // A working folder the upload would make passes, and says so.
    s.folder = "/shop/new";
    ftp.setSettings(s);
    message = testFtpAndWait(w, ftp);
    EXPECT_TRUE(message.startsWith(kFtpConnectedMessage + "\n")) << message.toStdString();
    EXPECT_EQ(w.notifier.messages.last().kind, app::MessageKind::Information);
    // A working folder that is a file fails.
    s.folder = "/shop/list.txt";
    ftp.setSettings(s);
    message = testFtpAndWait(w, ftp);
    // Whether the test passed is read from the message text, and the kind of the message has to
    // agree: Information for the pass above, Error here.
    EXPECT_FALSE(ftpConnectionTestPassed(message)) << message.toStdString();
    EXPECT_EQ(w.notifier.messages.last().kind, app::MessageKind::Error);

    QTest::keyClick(&ftp, Qt::Key_Escape);
    EXPECT_FALSE(ftp.isVisible());
}

TEST(ImageDownloadTool, TheFtpConnectionTestIsCancelledByItsButtonAndByClosingTheWindow) {
    // Servers a test would wait on for as long as the limits allow, here for longer than any wait of the
    // test: one that never answers, and one that greets one byte at a time, forever.
    SilentTcpServer silent;
    QTcpServer trickling;
    ASSERT_TRUE(trickling.listen(QHostAddress::LocalHost));
    int trickled = 0;
    QObject::connect(&trickling, &QTcpServer::newConnection, [&] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = trickling.nextPendingConnection()) {
            // The timer is a child of its socket and the socket is also the context of the
            // connection below, so a closed and deleted socket takes its timer along and is not
            // written to again.
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, &trickled] {
                static const QByteArray greeting = "220-Welcome, this greeting never ends.\r\n";
                // Sends one byte per tick and starts over at the end of the text. In FTP "220-"
                // opens a reply of several lines that ends only with a "220 " line, so the
                // greeting never completes, while a byte every 20 ms keeps a limit on silence from
                // being reached. The counter runs on across connections.
                socket->write(greeting.mid(trickled++ % greeting.size(), 1));
            });
            timer->start(20);
        }
    });
    const struct {
        const char* name;
        quint16 port;
        // Tells that the worker has got as far as this server: a connection for the silent one, a
        // first byte sent for the other.
        std::function<bool()> connected;
    } servers[] = {
        {"silent", silent.port(), [&] { return silent.connections() > 0; }},
        {"trickling", trickling.serverPort(), [&] { return trickled > 0; }},
    };
    ShownWindow w;
    w.tool->showFtpWindow();
    FtpSettingsWindow& ftp = *w.tool->ftpWindow();
    // Both limits are one hour, 3,600,000 ms and 3600 s, so a test that ends within the waits
    // below was ended by the cancelling and not by a time-out.
    ftp.testLimits.connectTimeoutMs = 3'600'000;
    ftp.testLimits.stallTimeoutSec = 3600;
    for (const auto& server : servers) {
        SCOPED_TRACE(server.name);
        FtpSettings s;
        s.userName = "shop";
        s.server = QStringLiteral("127.0.0.1[PORT]%1").arg(server.port);
        ftp.setSettings(s);
        // Taken before both cancellations and compared after them, so that neither may add a
        // message.
        const qsizetype messages = w.notifier.texts().size();

        // The button, turned into «Отмена», breaks the test off; nothing is said but that it was.
        ftp.testButton()->click();
        // Makes sure the worker is already waiting on the server when the cancel comes, which is
        // the harder case to break off.
        ASSERT_TRUE(QTest::qWaitFor(server.connected, kEventWaitMs));
        ASSERT_TRUE(ftp.testing());
        ftp.testButton()->click();
        // The window is free again at once, while the worker thread may need a little longer. That
        // is why testing() is checked directly and testThreads() with a wait.
        EXPECT_FALSE(ftp.testing());
        EXPECT_EQ(ftp.testButton()->text(), "проверить подключение");
        EXPECT_EQ(ftp.testStatus()->text(), kFtpTestStoppedMessage);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ftp.testThreads() == 0; }, kEventWaitMs))
            << "the worker ends once its test is broken off";

        // Closing the window breaks the test off too.
        ftp.testButton()->click();
        ASSERT_TRUE(ftp.testing());
        // Here the close follows the start without waiting for a connection, so the cancel may
        // reach the worker at an earlier stage than the button did. The window object is used
        // again afterwards, so closing must hide it and not delete it.
        ftp.close();
        EXPECT_FALSE(ftp.testing());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ftp.testThreads() == 0; }, kEventWaitMs));
        // Delivers whatever the ended worker may still have queued for the window, so that a late
        // message would be counted by the next check.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.notifier.texts().size(), messages) << w.notifier.texts().last().toStdString();
        w.tool->showFtpWindow();
    }
}

TEST(ImageDownloadTool, TheFtpLineSaysWhatAnUploadWaitsForAndStopEndsIt) {
    LoopbackHttpServer server;
    serveImages(server);
    SilentTcpServer silent; // an FTP server that never answers
    ShownWindow w;
    w.setCell(3, 2, server.url("/img/a.jpg"));
    w.setCell(3, 3, server.url("/img/b.jpg"));
    FtpSettings ftp;
    ftp.userName = "shop";
    ftp.password = "pw";
    ftp.server = QStringLiteral("127.0.0.1[PORT]%1").arg(silent.port());
    w.tool->setFtpSettings(ftp);
    ImageDownloadWindow& window = w.downloadWindow();
    ImageDownloadSettings s = window.settings();
    s.uploadToFtp = true;
    // With one thread the second image can't get ahead while the first one waits for its upload;
    // the last check of this test depends on that.
    s.threadCount = 1;
    window.setSettings(s);
    QSignalSpy finished(&window.run(), &ImageDownloadRun::finished);
    window.startButton()->click();
    // Shows that the first image was fetched and its upload has reached the server, before the
    // label is examined.
    ASSERT_TRUE(silent.waitForConnections(1));
    const QString waiting = QStringLiteral("подключение к 127.0.0.1:%1, попытка 1 из 5").arg(silent.port());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ftpStatusLabel()->text().endsWith(waiting); }, 60000))
        << window.ftpStatusLabel()->text().toStdString();
    window.stopButton()->click();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    // Still one connection: the stop ends the attempts, although the label announced up to 5.
    EXPECT_EQ(silent.connections(), 1);
    // The upload that was broken off counts as an error. The second image never got that far, and
    // its cell keeps the web address.
    EXPECT_EQ(window.ftpStatusLabel()->text(), "ftp   uploaded: 0   ошибка: 1");
    EXPECT_TRUE(window.startButton()->isEnabled());
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), server.url("/img/b.jpg"));
}

// From the window: addresses that begin with a web reference prefix are downloaded (and counted), and
// «остановить» breaks off a download from a server that never answers, saying what the run waits for.
TEST(ImageDownloadTool, PrefixedAddressesAreFetchedAndStopEndsADownloadThatHangs) {
    LoopbackHttpServer server;
    serveImages(server);
    SilentTcpServer silent; // a web server that never answers
    ShownWindow w;
    for (int row = 2; row <= 6; ++row)
        w.setCell(3, row, server.url(QStringLiteral("/img/p%1.jpg").arg(row)));
    ImageDownloadWindow& window = w.downloadWindow();
    ImageDownloadSettings s = window.settings();
    // The hard case: the cells' addresses themselves begin with the prefix, so they look like
    // references an earlier run wrote. They must still be fetched, since no such files are on
    // disk.
    s.referencePrefix = server.url("/img/");
    window.setSettings(s);
    QSignalSpy finished(&window.run(), &ImageDownloadRun::finished);
    window.startButton()->click();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_EQ(window.statusLabel()->text(), "строка: 6/6   скачано: 5   ошибка: 0   взято из cache: 0");
    // Prefix plus file name gives back the very address that was there, so the cell's text can't
    // show that anything happened; the counter above and the file below do.
    EXPECT_EQ(w.grid().cellAtColRow(3, 4), server.url("/img/p4.jpg"));
    EXPECT_TRUE(QFileInfo(s.saveFolder + "p4.jpg").isFile());

    const QString hanging = QStringLiteral("http://127.0.0.1:%1/h.jpg").arg(silent.port());
    w.setCell(3, 2, hanging);
    s.startRow = 2;
    // One thread stays on the hanging address in row 2, so the run doesn't move on to the rows
    // below.
    s.threadCount = 1;
    window.setSettings(s);
    window.run().downloadOptions.limits.stallTimeoutSec = 3600; // only the stop ends the wait
    window.startButton()->click();
    ASSERT_TRUE(silent.waitForConnections(1));
    const QString waiting = "скачивание " + hanging + ", попытка 1 из 2";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.statusLabel()->text().endsWith(waiting); }, kEventWaitMs))
        << window.statusLabel()->text().toStdString();
    window.stopButton()->click();
    // Stopping is a state of its own: right after the click Stop is off and the line says so,
    // while the run has yet to end.
    EXPECT_FALSE(window.stopButton()->isEnabled());
    EXPECT_TRUE(window.statusLabel()->text().contains("   остановка"))
        << window.statusLabel()->text().toStdString();
    // The first run left one signal in the spy, so the end of this one is the second; a test for
    // more than 0 would pass at once.
    ASSERT_TRUE(finished.count() > 1 || finished.wait(kEventWaitMs));
    // The row reached is 2 of 6. A download broken off by the stop counts as neither downloaded
    // nor failed, unlike the FTP upload in the test before, and its address stays in the cell.
    EXPECT_EQ(window.statusLabel()->text(), "строка: 2/6   скачано: 0   ошибка: 0   взято из cache: 0");
    EXPECT_EQ(w.grid().cellAtColRow(3, 2), hanging);
    EXPECT_TRUE(window.startButton()->isEnabled());
    EXPECT_EQ(silent.connections(), 1);
}

TEST(ImageDownloadTool, ClosingTheProgramStopsARunAndThenCloses) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply stalled;
    stalled.body = "never sent";
    // The replies hang, so the run is certain to be still going when the window is closed.
    stalled.stall = true;
    server.routePrefix("/stall/", stalled);
    ShownWindow w;
    for (int row = 2; row < 12; ++row)
        w.setCell(3, row, server.url(QStringLiteral("/stall/%1.jpg").arg(row)));
    w.tool->showWindow();
    ImageDownloadWindow& window = *w.tool->window();
    ImageDownloadSettings s = window.settings();
    s.saveFolder = w.dir.path() + "/pics/";
    window.setSettings(s);
    window.run().downloadOptions.limits.stallTimeoutSec = 60;
    ASSERT_TRUE(window.startRun());
    // Saving the modified tab is declined when the window closes.
    w.notifier.answerNext(MessageAnswer::Yes);
    // The answers are used in the order they were queued: Yes to stopping the run, No to saving
    // the tab. Swapped, the run would not be stopped.
    w.notifier.answerNext(MessageAnswer::No);
    // The first close is refused because the run must end first. The window then closes without a
    // second call, which the wait below checks.
    EXPECT_FALSE(w.window.close()); // asks to stop the run first
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.isVisible(); }, kEventWaitMs));
    EXPECT_FALSE(window.run().running());
    EXPECT_FALSE(w.window.workspace().anyBusy());
}

// The renaming, the cell opening and the galleries read the references the download window wrote as its own
// next run reads them: after a prefix that begins with "/" ("/upload/iblock/"), and into row folders under a
// per-folder limit ("images/CHajniki/n1.jpg" for a file in "Posuda/CHajniki/").
TEST(ImageDownloadTool, TheRenamingAndTheCellOpeningFindTheReferencesTheDownloadWrote) {
    DownloadAndRename t;
    ShownWindow& w = t.w;
    LoopbackHttpServer& server = t.server;
    ImageDownloadWindow& download = t.download;
    const auto cell = [&](int row) { return t.cell(row); };
    const auto openCell = [&](int row) { return t.openCell(row); };
    const auto runDownload = [&](const ImageDownloadSettings& s) { return t.runDownload(s); };
    const auto file = [](const QString& path) { return QUrl::fromLocalFile(path); };

    const QString images2 = w.dir.path() + "/Images2/";
    ImageDownloadSettings s = download.settings();
    s.saveFolder = images2;
    s.referencePrefix = "/upload/iblock/";
    w.setCell(3, 2, server.url("/img/p1.jpg"));
    w.setCell(3, 3, server.url("/img/p2.jpg") + "," + server.url("/img/p3.jpg"));
    ASSERT_TRUE(runDownload(s));
    ASSERT_EQ(cell(2), "/upload/iblock/p1.jpg");
    ASSERT_EQ(cell(3), "/upload/iblock/p2.jpg,/upload/iblock/p3.jpg");

    ImageRenamingWindow& rename = t.renamingWindow();
    ImageRenamingSettings r = rename.settings();
    // The renaming looks for files under this folder, so it has to be the one the download saved
    // into.
    r.folder = images2;
    r.startRow = 2;
    // Column 1 gives the new name, written in Latin letters. Row 3 holds two images under one
    // name, so the second gets "_2": "Стол" gives Stol.jpg and Stol_2.jpg.
    const QList<std::pair<QStringList, QStringList>> passes = {
        {{"Куртка", "Стол"},
         {"/upload/iblock/Kurtka.jpg", "/upload/iblock/Stol.jpg,/upload/iblock/Stol_2.jpg"}},
        {{"Лампа", "Диван"},
         {"/upload/iblock/Lampa.jpg", "/upload/iblock/Divan.jpg,/upload/iblock/Divan_2.jpg"}}};
    // The second pass starts from the cells and files the first one left, so it also shows that
    // renamed references can be read again: Kurtka.jpg becomes Lampa.jpg.
    for (const bool keepFolders : {false, true}) {
        SCOPED_TRACE(keepFolders);
        const auto& [names, cells] = passes[keepFolders ? 1 : 0];
        w.setCell(1, 2, names[0]);
        w.setCell(1, 3, names[1]);
        r.keepFolders = keepFolders;
        rename.setSettings(r);
        rename.renameButton()->click();
        std::cout << "renaming " << (keepFolders ? "with" : "without")
                  << " folders: " << cell(2).toStdString() << " | " << cell(3).toStdString() << "\n";
        EXPECT_EQ(cell(2), cells[0]);
        EXPECT_EQ(cell(3), cells[1]);
        EXPECT_EQ(w.notifier.texts().last(),
                  "Переименовано файлов на диске: 3\r\nДублей файлов: 0\r\nНе найдено "
                  "файлов: 0 (удалены из ячеек)");
        // Still three files, so they were renamed and not copied.
        EXPECT_EQ(QDir(images2).entryList(QDir::Files).size(), 3);
        // "/upload/iblock/" has 15 characters; what is left after them is the file's path inside
        // the folder.
        for (const QString& reference : (cells[0] + "," + cells[1]).split(u','))
            EXPECT_TRUE(QFileInfo(images2 + reference.mid(15)).isFile()) << reference.toStdString();
    }
    // The cell opening finds them, and the download's next run takes them for its own.
    EXPECT_EQ(openCell(3), (QList<QUrl>{file(images2 + "Divan.jpg"), file(images2 + "Divan_2.jpg")}));
    // The hit count must stay the same over the next run: a reference whose file is found causes
    // no request, even under its new name.
    const int hits = server.totalHits();
    ASSERT_TRUE(runDownload(s));
    EXPECT_EQ(server.totalHits(), hits);
    EXPECT_EQ(cell(2), "/upload/iblock/Lampa.jpg");

    // Row folders from a folders column, two images a folder.
    const QString pics = w.dir.path() + "/pics/";
    s.saveFolder = pics;
    s.referencePrefix = "images/";
    s.foldersColumn = 4;
    // Row 5 has three images, so with two to a folder k1 and k2 go into Kruzhki and k3 into
    // Kruzhki_2.
    s.imagesPerFolder = 2;
    s.startRow = 4;
    w.setCell(4, 4, "Посуда/Чайники");
    w.setCell(3, 4, server.url("/img/n1.jpg"));
    w.setCell(4, 5, "Посуда/Кружки");
    w.setCell(3, 5,
              server.url("/img/k1.jpg") + "," + server.url("/img/k2.jpg") + "," + server.url("/img/k3.jpg"));
    ASSERT_TRUE(runDownload(s));
    // The reference holds just the last part of the folder, CHajniki, while the file lies in
    // Posuda/CHajniki. Readers of the cell need the row's folders to find the file.
    ASSERT_EQ(cell(4), "images/CHajniki/n1.jpg");
    ASSERT_EQ(cell(5), "images/Kruzhki/k1.jpg,images/Kruzhki/k2.jpg,images/Kruzhki_2/k3.jpg");
    // Opening the cells must add no message, such as one about a file not found.
    const qsizetype messages = w.notifier.texts().size();
    EXPECT_EQ(openCell(4), QList<QUrl>{file(pics + "Posuda/CHajniki/n1.jpg")});
    EXPECT_EQ(openCell(5),
              (QList<QUrl>{file(pics + "Posuda/Kruzhki/k1.jpg"), file(pics + "Posuda/Kruzhki/k2.jpg"),
                           file(pics + "Posuda/Kruzhki_2/k3.jpg")}));
    EXPECT_EQ(w.notifier.texts().size(), messages) << w.notifier.texts().last().toStdString();
    // The galleries ask the same folders.
    const app::Sheet& sheet = *w.window.workspace().activeSheet();
    // The folders are asked for with row 5, the row that holds this reference, because they depend
    // on that row's folder cell.
    const GalleryImage shown = galleryImage(
        "images/Kruzhki_2/k3.jpg", w.window.localReferences().foldersFor(sheet.path(), &sheet.grid(), 5));
    EXPECT_EQ(shown.source, file(pics + "Posuda/Kruzhki_2/k3.jpg").toString(QUrl::FullyEncoded));

    // Renamed where they lie, each cell keeping its prefix and folder.
    w.setCell(1, 4, "Чайник");
    w.setCell(1, 5, "Кружка");
    r.folder = pics;
    r.startRow = 4;
    r.keepFolders = false;
    rename.setSettings(r);
    rename.renameButton()->click();
    EXPECT_EQ(cell(4), "images/CHajniki/CHajnik.jpg");
    // Numbers are given per folder: k1 and k2 share Kruzhki and become Kruzhka and Kruzhka_2,
    // while k3 is alone in Kruzhki_2 and becomes plain Kruzhka.
    EXPECT_EQ(cell(5),
              "images/Kruzhki/Kruzhka.jpg,images/Kruzhki/Kruzhka_2.jpg,images/Kruzhki_2/Kruzhka.jpg");
    // One file from row 4 and three from row 5.
    EXPECT_TRUE(w.notifier.texts().last().startsWith("Переименовано файлов на диске: 4\r\n"));
    EXPECT_TRUE(QFileInfo(pics + "Posuda/Kruzhki_2/Kruzhka.jpg").isFile());
    const int before = server.totalHits();
    ASSERT_TRUE(runDownload(s));
    EXPECT_EQ(server.totalHits(), before);
    EXPECT_EQ(cell(5),
              "images/Kruzhki/Kruzhka.jpg,images/Kruzhki/Kruzhka_2.jpg,images/Kruzhki_2/Kruzhka.jpg");
}

// Whatever form the reference prefix takes ("images/" or "images", "/", a site's folder with or without its
// last "/", none), the download writes it before the file's own name, and the renaming reads the cell back to
// that file, renames it where it lies and keeps the prefix, with and without the folders of the cells; the
// cell opening then finds the renamed file. Without a prefix a row folder is only read with the folders.
TEST(ImageDownloadTool, EveryPrefixFormIsRenamedAsTheDownloadWroteIt) {
    DownloadAndRename t;
    ShownWindow& w = t.w;

    const QStringList prefixes = {"images/", "images", "/", "/upload/iblock/", "/upload/iblock", ""};
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        const QString& prefix = prefixes[i];
        SCOPED_TRACE(prefix.toStdString());
        // A folder and file names of their own for each prefix, such as Images1 with a1.jpg and
        // b1.jpg, so a file left by an earlier round can't make a check pass.
        const QString folder = w.dir.path() + "/Images" + QString::number(i) + "/";
        const QString n = QString::number(i);
        // Row 3 into its row folder, then row 2 into the folder itself (row 3's reference is the run's own).
        w.setCell(3, 2, t.server.url("/img/a" + n + ".jpg"));
        w.setCell(3, 3, t.server.url("/img/b" + n + ".jpg"));
        w.setCell(4, 3, "Посуда");
        // Two runs: the first reads folder column 4 and starts at row 3, so row 2 stays untouched;
        // the second has no folder column and starts at row 2. In one run both rows would be
        // treated alike.
        for (const int foldersColumn : {4, 0}) {
            ImageDownloadSettings s = t.download.settings();
            s.saveFolder = folder;
            s.referencePrefix = prefix;
            s.foldersColumn = foldersColumn;
            s.startRow = foldersColumn == 0 ? 2 : 3;
            ASSERT_TRUE(t.runDownload(s));
        }
        // The prefix is joined on as it stands, with no "/" added: "images" and a1.jpg give
        // "imagesa1.jpg", and row 3 gives "imagesPosuda/b1.jpg". The renaming below has to take
        // such text apart again.
        ASSERT_EQ(t.cell(2), prefix + "a" + n + ".jpg");
        ASSERT_EQ(t.cell(3), prefix + "Posuda/b" + n + ".jpg");

        ImageRenamingWindow& rename = t.renamingWindow();
        ImageRenamingSettings r = rename.settings();
        r.folder = folder;
        r.startRow = 2;
        // The order counts: the pass with folders runs first and turns row 3's file into
        // Posuda/Stol.jpg, which the pass without folders then finds or misses.
        for (const bool keepFolders : {true, false}) {
            SCOPED_TRACE(keepFolders);
            // False in one case, the empty prefix without folders. The cell then holds
            // "Posuda/Stol.jpg" with nothing in front to mark it as a reference the download
            // wrote.
            const bool rowFolderRead = keepFolders || !prefix.isEmpty();
            w.setCell(1, 2, keepFolders ? "Куртка" : "Лампа");
            w.setCell(1, 3, keepFolders ? "Стол" : "Диван");
            r.keepFolders = keepFolders;
            rename.setSettings(r);
            rename.renameButton()->click();
            const QString first = keepFolders ? "Kurtka.jpg" : "Lampa.jpg";
            const QString second = keepFolders ? "Posuda/Stol.jpg" : "Posuda/Divan.jpg";
            EXPECT_EQ(t.cell(2), prefix + first);
            // A reference whose file was not found is removed, which leaves the cell empty. The
            // message then counts 1 renamed and 1 not found instead of 2 and 0.
            EXPECT_EQ(t.cell(3), rowFolderRead ? prefix + second : QString());
            EXPECT_EQ(
                w.notifier.texts().last(),
                QString("Переименовано файлов на диске: %1\r\nДублей файлов: 0\r\nНе найдено файлов: %2 "
                        "(удалены из ячеек)")
                    .arg(rowFolderRead ? 2 : 1)
                    .arg(rowFolderRead ? 0 : 1));
            EXPECT_TRUE(QFileInfo(folder + first).isFile());
            // A row folder not read keeps its file as the pass before named it.
            EXPECT_TRUE(QFileInfo(folder + (rowFolderRead ? second : QString("Posuda/Stol.jpg"))).isFile());
        }
        // The cell opening finds the renamed file the cell names.
        EXPECT_EQ(t.openCell(2), QList<QUrl>{QUrl::fromLocalFile(folder + "Lampa.jpg")});
    }
}
