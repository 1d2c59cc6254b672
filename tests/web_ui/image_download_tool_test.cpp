#include "web/ui/image_download_tool.h"

#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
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
#include "web/ui/ftp_settings_window.h"
#include "web/ui/image_download_window.h"
#include "web/ui/image_processing_window.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora;
using gridora::app::MessageAnswer;
using gridora::app::ui::MainWindow;
using namespace gridora::web;
using namespace gridora::web::ui;

namespace {

struct ShownWindow {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    ImageDownloadTool* tool = new ImageDownloadTool(window);

    ShownWindow() {
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    }
    const app::Grid& grid() { return window.workspace().activeSheet()->grid(); }
    void setCell(int col, int row, const QString& text) {
        window.workspace().editTable(window.workspace().activeIndex(), app::TableExtent::cell(col, row),
                                     [&](app::Grid& g) { return g.setCellAtColRow(col, row, text); });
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
    for (const char* item :
         {"<F17_SPIN37>7</F17_SPIN37>", "<F17_TB40>0</F17_TB40>", "<F18_EDIT46>pw</F18_EDIT46>",
          "<F18_CHCK37>1</F18_CHCK37>", "<F19_RB27>4</F19_RB27>", "<F19_TRACKBAR1>33</F19_TRACKBAR1>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(item))) << item;

    MainWindow window{dir.path(), &notifier};
    ImageDownloadTool tool(window);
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
    const int slot = w.window.workspace().activeIndex();
    w.setCell(3, 2, server.url("/img/a.jpg") + "," + server.url("/gone.jpg"));
    w.setCell(3, 3, server.url("/img/b.jpg"));
    w.tool->showWindow();
    ImageDownloadWindow& window = *w.tool->window();
    ImageDownloadSettings s = window.settings();
    s.saveFolder = w.dir.path() + "/pics/";
    window.setSettings(s);
    window.run().downloadOptions.retryPauseMs = 10;

    QSignalSpy finished(&window.run(), &ImageDownloadRun::finished);
    window.startButton()->click();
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
    EXPECT_EQ(window.statusLabel()->text(), "строка: 3/3   скачано: 2   ошибка: 1   взято из cache: 0");
    EXPECT_EQ(window.ftpStatusLabel()->text(), "ftp   (upload не включен)");
    ASSERT_TRUE(window.failuresLink()->isVisible());
    window.copyFailures();
    EXPECT_EQ(QApplication::clipboard()->text(), server.url("/gone.jpg") + "\r\n");
    EXPECT_EQ(w.notifier.texts().last(), "Информация скопирована в буфер обмена");

    // With «убирать из ячеек адреса, которые не удалось скачать» ticked a second run removes it and keeps
    // the references the first one wrote.
    s = window.settings();
    EXPECT_FALSE(s.dropFailedAddresses);
    s.dropFailedAddresses = true;
    window.setSettings(s);
    EXPECT_TRUE(window.settings().dropFailedAddresses);
    window.startButton()->click();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(w.grid().cellAtColRow(3, 2), "images/a.jpg");
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), "images/b.jpg");
    EXPECT_EQ(window.statusLabel()->text(), "строка: 3/3   скачано: 0   ошибка: 1   взято из cache: 0");

    QList<QUrl> opened;
    w.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    emit window.helpRequested(); // the link "справка по функции скачивания картинок"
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
        for (const QLineEdit* e : window.findChildren<QLineEdit*>())
            hinted = hinted || e->toolTip().startsWith(hint);
        EXPECT_TRUE(hinted) << hint.toStdString();
        const qsizetype at = html.indexOf("<li><b>" + label + "</b>");
        ASSERT_GE(at, 0) << label.toStdString();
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
    EXPECT_EQ(QFile(s.cacheFile).size(), 13);
    w.notifier.answerNext(MessageAnswer::Yes);
    window.clearCacheFile();
    EXPECT_EQ(w.notifier.texts().last(), "Файл " + s.cacheFile + " очищен от записей");
    EXPECT_EQ(QFile(s.cacheFile).size(), 0);

    QList<QUrl> opened;
    window.openUrl = [&](const QUrl& url) {
        opened.append(url);
        return false;
    };
    window.openCacheFile();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(s.cacheFile)});
    EXPECT_EQ(w.notifier.texts().last(), "Ошибка открытия файла " + s.cacheFile);
    s.saveFolder = w.dir.path() + "/made/by/click";
    window.setSettings(s);
    window.chooseSaveFolder(true);
    EXPECT_TRUE(QFileInfo(w.dir.path() + "/made/by/click").isDir());
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(w.dir.path() + "/made/by/click/"));
}

TEST(ImageDownloadTool, FtpWindowTestsItsFields) {
    ShownWindow w;
    w.tool->showFtpWindow();
    FtpSettingsWindow& ftp = *w.tool->ftpWindow();
    FtpSettings s;
    s.server = "  \r\n ";
    s.userName = " user ";
    ftp.setSettings(s);
    ftp.testButton()->click();
    EXPECT_EQ(w.notifier.texts().last(), kFtpNoServerMessage);
    EXPECT_TRUE(ftp.testButton()->isEnabled());
    EXPECT_EQ(ftp.settings().userName, "user");

    ftp.testLimits.connectTimeoutMs = 2000;
    s.server = "127.0.0.1[PORT]1"; // nothing listens there
    ftp.setSettings(s);
    ftp.testButton()->click();
    EXPECT_TRUE(w.notifier.texts().last().startsWith(u"Не удалось подключиться к серверу ("_qs))
        << w.notifier.texts().last().toStdString();
    EXPECT_TRUE(ftp.testButton()->isEnabled());

    // A server that never greets: the test waits for its time-out on a worker thread, and keys typed
    // meanwhile reach neither the window's fields nor the table.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ftp.testLimits.stallTimeoutSec = 1;
    s.server = QStringLiteral("127.0.0.1[PORT]%1").arg(silent.serverPort());
    ftp.setSettings(s);
    QWidget* view = w.window.activePage()->view();
    const QString cellBefore = w.grid().cellAtColRow(1, 1);
    bool typed = false;
    QTimer::singleShot(200, [&] {
        QList<QWidget*> targets{view};
        for (QLineEdit* field : ftp.findChildren<QLineEdit*>())
            targets.append(field);
        for (QWidget* target : targets) {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_Q, QStringLiteral("Q"), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_Q, QStringLiteral("Q"), Qt::NoModifier);
            QTest::keyClick(target, Qt::Key_Return);
        }
        typed = true;
    });
    ftp.testButton()->click();
    EXPECT_TRUE(typed);
    EXPECT_TRUE(w.notifier.texts().last().startsWith(u"Время ожидания ответа сервера истекло ("_qs))
        << w.notifier.texts().last().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(ftp.settings().userName, "user");
    EXPECT_EQ(ftp.settings().password, "");
    EXPECT_EQ(w.grid().cellAtColRow(1, 1), cellBefore);
    EXPECT_FALSE(w.window.workspace().activeSheet()->modified());
    EXPECT_TRUE(ftp.isVisible());

    LoopbackFtpServer server("shop", "pw");
    s.server = server.serverText();
    s.userName = "shop";
    s.password = " pw ";
    s.passiveMode = true;
    ftp.setSettings(s);
    ftp.testButton()->click();
    EXPECT_EQ(w.notifier.texts().last(), kFtpConnectedMessage);
    EXPECT_EQ(ftp.settings().password, "pw"); // the cleaned fields are shown
    // A working folder the upload would make passes, and says so.
    s.folder = "/shop/new";
    ftp.setSettings(s);
    ftp.testButton()->click();
    EXPECT_TRUE(w.notifier.texts().last().startsWith(kFtpConnectedMessage + "\n"))
        << w.notifier.texts().last().toStdString();
    EXPECT_EQ(w.notifier.messages.last().kind, app::MessageKind::Information);

    QTest::keyClick(&ftp, Qt::Key_Escape);
    EXPECT_FALSE(ftp.isVisible());
}

TEST(ImageDownloadTool, TheFtpLineSaysWhatAnUploadWaitsForAndStopEndsIt) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply image;
    image.body = pngBytes(2, 2);
    server.routePrefix("/img/", image);
    SilentTcpServer silent; // an FTP server that never answers
    ShownWindow w;
    w.setCell(3, 2, server.url("/img/a.jpg"));
    w.setCell(3, 3, server.url("/img/b.jpg"));
    FtpSettings ftp;
    ftp.userName = "shop";
    ftp.password = "pw";
    ftp.server = QStringLiteral("127.0.0.1[PORT]%1").arg(silent.port());
    w.tool->setFtpSettings(ftp);
    w.tool->showWindow();
    ImageDownloadWindow& window = *w.tool->window();
    ImageDownloadSettings s = window.settings();
    s.saveFolder = w.dir.path() + "/pics/";
    s.uploadToFtp = true;
    s.threadCount = 1;
    window.setSettings(s);
    QSignalSpy finished(&window.run(), &ImageDownloadRun::finished);
    window.startButton()->click();
    ASSERT_TRUE(silent.waitForConnections(1));
    const QString waiting = QStringLiteral("подключение к 127.0.0.1:%1, попытка 1 из 5").arg(silent.port());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ftpStatusLabel()->text().endsWith(waiting); }, 60000))
        << window.ftpStatusLabel()->text().toStdString();
    window.stopButton()->click();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    EXPECT_EQ(silent.connections(), 1);
    EXPECT_EQ(window.ftpStatusLabel()->text(), "ftp   uploaded: 0   ошибка: 1");
    EXPECT_TRUE(window.startButton()->isEnabled());
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), server.url("/img/b.jpg"));
}

TEST(ImageDownloadTool, ClosingTheProgramStopsARunAndThenCloses) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply stalled;
    stalled.body = "never sent";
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
    w.notifier.answerNext(MessageAnswer::No);
    EXPECT_FALSE(w.window.close()); // asks to stop the run first
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.isVisible(); }, kEventWaitMs));
    EXPECT_FALSE(window.run().running());
    EXPECT_FALSE(w.window.workspace().anyBusy());
}
