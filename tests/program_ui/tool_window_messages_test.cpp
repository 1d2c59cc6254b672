// A message box or question a tool window shows belongs to that window, and the keyboard goes back there
// when it closes: the key typed next reaches the tool window, and no cell of the main window's table
// changes, nor does a field of the tool window lose its text to it. One window of each kind: Qt widgets, a
// browser and a page's own script dialogs, a file tool, a question followed at once by a second box, a
// message that comes after a wait on the network, a run's end message that comes while the user works in
// another tool window; with the real main window and its real message boxes.
#include "app/grid.h"
#include "app/table_extent.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/workspace.h"
#include "files/ui/table_split_window.h"
#include "product/ui/property_validation_window.h"
#include "program/program_tools.h"
#include "tools/api_processing.h"
#include "tools/ui/api_processing_window.h"
#include "web/page_preview.h"
#include "web/ui/browser_view.h"
#include "web/ui/ftp_settings_window.h"
#include "web/ui/image_download_tool.h"
#include "web/ui/image_download_window.h"
#include "web/ui/page_preview_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using gridora::app::Grid;
using gridora::app::ui::MainWindow;

namespace {

// Answers every message box as it shows (Yes where offered, else OK), noting its owner; with
// GRIDORA_SCREENSHOTS set to a folder, the box and its owner are saved there as pictures.
class BoxAnswerer final : public QObject {
public:
    explicit BoxAnswerer(QString name) : name_(std::move(name)) {
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start(20);
    }

    QList<QPointer<QWidget>> owners;
    QStringList texts;

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        owners.append(box->parentWidget());
        texts.append(box->text());
        const QString folder = qEnvironmentVariable("GRIDORA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            const QString stem = QDir(folder).filePath(name_ + QString::number(texts.size()));
            box->grab().save(stem + QStringLiteral("-box.png"));
            if (box->parentWidget())
                box->parentWidget()->grab().save(stem + QStringLiteral("-owner.png"));
        }
        QAbstractButton* button = box->button(QMessageBox::Yes);
        if (!button)
            button = box->button(QMessageBox::Ok);
        ASSERT_NE(button, nullptr);
        button->click();
    }

    QString name_;
    QTimer timer_;
};

// The windows of the widgets key presses reach.
class KeyReceivers final : public QObject {
public:
    KeyReceivers() { qApp->installEventFilter(this); }
    ~KeyReceivers() override { qApp->removeEventFilter(this); }
    QList<QWidget*> windows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            windows.append(static_cast<QWidget*>(watched)->window());
        return false;
    }
};

QStringList cells(const Grid& grid) {
    QStringList all;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int col = 0; col < grid.colCount(); ++col)
            all.append(grid.cellAtColRow(col, row));
    return all;
}

// The whole program with its real message boxes, a table of six rows with R5C2 current.
struct ProgramWithBoxes {
    explicit ProgramWithBoxes(const QString& folder) : window(folder) {
        window.setUrlOpener([](const QUrl&) { return true; });
        gridora::program::installProgramTools(window);
        window.show();
        window.runStartup();
        gridora::app::Workspace& ws = window.workspace();
        ws.editTable(ws.activeIndex(), gridora::app::TableExtent::wholeTable(), [](Grid& grid) {
            // Column 0 holds the row numbers and row 0 the column names.
            grid.resize(3, 7);
            for (int row = 1; row < 7; ++row)
                for (int col = 1; col < 3; ++col)
                    grid.setCellAtColRow(col, row, QStringLiteral("R%1C%2").arg(row).arg(col));
            return true;
        });
        window.activePage()->view()->selectGridCell(2, 5);
    }
    MainWindow window;
};

// Once the boxes are gone, the keyboard is back in `tool`, and the key typed next reaches it: `reached` gets
// the windows of the widgets the key went to.
void typeOnceTheBoxesAreGone(QWidget& tool, QList<QWidget*>& reached) {
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return !QApplication::activeModalWidget() && QGuiApplication::focusWindow(); }, 60000));
    QCoreApplication::processEvents();
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, tool.windowHandle()) << "the keyboard is back in the tool window";
    KeyReceivers receivers;
    QTest::keyClick(focus, Qt::Key_Q);
    QCoreApplication::processEvents();
    reached = receivers.windows;
    ASSERT_FALSE(reached.isEmpty());
    EXPECT_EQ(reached.first(), &tool) << "the typed key reaches the tool window";
}

struct Case {
    const char* name;
    const char* launcher;
    // The tool window, once its launcher ran.
    std::function<QWidget*(MainWindow&)> toolWindow;
    // Puts the keyboard somewhere in the tool window and runs the command that shows the message(s).
    std::function<void(QWidget&, MainWindow&)> showMessage;
    int boxes;
};

} // namespace

TEST(ToolWindowMessages, TheKeyboardGoesBackToTheToolWindowAfterItsMessageBox) {
    const Case cases[] = {
        {"property-validation", "N123",
         [](MainWindow& w) -> QWidget* {
             return w.findChild<gridora::product::ui::PropertyValidationWindow*>();
         },
         [](QWidget& tool, MainWindow&) {
             // «Получить облачную базу», «Да», then the address that does not answer says so.
             tool.findChild<QLineEdit*>(QStringLiteral("urlEdit"))
                 ->setText(QStringLiteral("http://127.0.0.1:9/"));
             tool.findChild<QLineEdit*>(QStringLiteral("setNameEdit"))->setFocus();
             tool.findChild<QPushButton*>(QStringLiteral("loadCloudButton"))->click();
         },
         2},
        {"page-preview", "ToolButton31",
         [](MainWindow& w) -> QWidget* { return w.findChild<gridora::web::ui::PagePreviewWindow*>(); },
         [](QWidget& tool, MainWindow& w) {
             // The window's commands speak through the main window's notifier, as «URL» does without a row.
             tool.findChild<QWidget*>(QStringLiteral("ChromiumWindow1"))->setFocus();
             w.notifier().show(gridora::web::kSelectRowFirstMessage, gridora::app::MessageKind::Information);
         },
         1},
        {"page-preview-script", "ToolButton31",
         [](MainWindow& w) -> QWidget* { return w.findChild<gridora::web::ui::PagePreviewWindow*>(); },
         [](QWidget& tool, MainWindow&) {
             // A page's own alert and question, which no tool of the window takes.
             tool.findChild<QWidget*>(QStringLiteral("ChromiumWindow1"))->setFocus();
             static_cast<gridora::web::ui::PagePreviewWindow&>(tool).browser().runScript(
                 QStringLiteral("alert('Товар добавлен'); confirm('Перейти в корзину?');"));
         },
         2},
        {"table-split", "ToolButton19",
         [](MainWindow& w) -> QWidget* { return w.findChild<gridora::files::ui::TableSplitWindow*>(); },
         [](QWidget& tool, MainWindow&) {
             // The folder of the chosen file with no file chosen: "choose a file first".
             QList<QToolButton*> buttons = tool.findChildren<QToolButton*>();
             QToolButton* folder = nullptr;
             for (QToolButton* b : buttons)
                 if (b->toolTip().startsWith(QStringLiteral("Открыть папку")))
                     folder = b;
             ASSERT_NE(folder, nullptr);
             tool.findChild<QAbstractSpinBox*>()->setFocus();
             folder->click();
         },
         1},
        {"image-download-cache", "ToolButton18",
         [](MainWindow& w) -> QWidget* { return w.findChild<gridora::web::ui::ImageDownloadWindow*>(); },
         [](QWidget& tool, MainWindow&) {
             // «очистить файл с cache», «Да», and at once the second box: the file is not on the disk.
             QToolButton* clear = nullptr;
             for (QToolButton* b : tool.findChildren<QToolButton*>())
                 if (b->toolTip() == QStringLiteral("очистить файл с cache"))
                     clear = b;
             ASSERT_NE(clear, nullptr);
             QLineEdit* cache = nullptr;
             for (QLineEdit* field : tool.findChildren<QLineEdit*>())
                 if (field->toolTip().contains(QStringLiteral("cache")))
                     cache = field;
             ASSERT_NE(cache, nullptr);
             cache->setText(QDir::temp().filePath(QStringLiteral("gridora-no-such-cache-file.txt")));
             clear->setFocus();
             clear->click();
         },
         2},
        {"ftp-connection-test", "ToolButton18",
         [](MainWindow& w) -> QWidget* {
             w.findChild<gridora::web::ui::ImageDownloadTool*>()->showFtpWindow();
             return w.findChild<gridora::web::ui::FtpSettingsWindow*>();
         },
         [](QWidget& tool, MainWindow&) {
             // «проверить подключение» with a login typed and a server where nothing listens.
             auto& ftp = static_cast<gridora::web::ui::FtpSettingsWindow&>(tool);
             gridora::web::FtpSettings s;
             s.userName = QStringLiteral("shop");
             s.server = QStringLiteral("127.0.0.1[PORT]1");
             ftp.setSettings(s);
             ftp.testButton()->setFocus();
             ftp.testButton()->click();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ProgramWithBoxes program(dir.path());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window));
        program.window.launchers().launcher(QString::fromLatin1(c.launcher))->trigger();
        QWidget* tool = c.toolWindow(program.window);
        ASSERT_NE(tool, nullptr);
        // The user works in the tool window: it has the keyboard (a window kept above the main window counts
        // as active with it, so the keyboard's window is asked).
        tool->windowHandle()->requestActivate();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == tool->windowHandle(); }, 60000));
        const QStringList before = cells(program.window.workspace().activeSheet()->grid());

        QHash<QLineEdit*, QString> fields;
        for (QLineEdit* field : tool->findChildren<QLineEdit*>())
            fields.insert(field, field->text());

        BoxAnswerer answerer(QString::fromLatin1(c.name));
        c.showMessage(*tool, program.window);
        // A command that waits on the network shows its message once the answer is there.
        (void)QTest::qWaitFor([&] { return answerer.texts.size() >= c.boxes; }, 60000);
        ASSERT_EQ(answerer.texts.size(), c.boxes) << answerer.texts.join(u'\n').toStdString();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            it.value() = it.key()->text(); // as the command left them
        for (const QPointer<QWidget>& owner : answerer.owners)
            EXPECT_EQ(owner.data(), tool) << "the box is owned by the tool window";

        QList<QWidget*> reached;
        ASSERT_NO_FATAL_FAILURE(typeOnceTheBoxesAreGone(*tool, reached));
        EXPECT_FALSE(reached.contains(&program.window));
        EXPECT_EQ(cells(program.window.workspace().activeSheet()->grid()), before);
        // The key is typed into a field that had the keyboard, never in place of its text.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            EXPECT_TRUE(it.key()->text().contains(it.value()))
                << it.key()->text().toStdString() << " was " << it.value().toStdString();
        const QString folder = qEnvironmentVariable("GRIDORA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            tool->grab().save(
                QDir(folder).filePath(QString::fromLatin1(c.name) + QStringLiteral("-after.png")));
            program.window.grab().save(
                QDir(folder).filePath(QString::fromLatin1(c.name) + QStringLiteral("-main-after.png")));
        }
        tool->close();
    }
}

// A run's end message belongs to the window whose run it is, also when the user works in another tool window
// by the time it comes, and the keyboard goes back to the run's window: processing a column by a web script
// whose server holds its first answer until the user is elsewhere, then fails every request.
TEST(ToolWindowMessages, ARunsEndMessageBelongsToItsWindowWhileTheUserWorksInAnother) {
    // Takes connections and answers none until told: the run waits on its first request.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    ProgramWithBoxes program(dir.path());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window));
    auto activate = [](QWidget* tool) {
        tool->windowHandle()->requestActivate();
        return QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == tool->windowHandle(); }, 60000);
    };

    program.window.launchers().launcher(QStringLiteral("ToolButton23"))->trigger();
    auto* api = program.window.findChild<gridora::tools::ui::ApiProcessingWindow*>();
    ASSERT_NE(api, nullptr);
    ASSERT_TRUE(activate(api));
    api->run().setRetryPauseMs(20);
    gridora::tools::ApiProcessingSettings settings;
    settings.column = 1;
    settings.startRow = 1;
    settings.url = QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort());
    api->setSettings(settings);
    BoxAnswerer answerer(QStringLiteral("api-run-end"));
    api->runButton()->setFocus();
    api->runButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 60000));
    QTcpSocket* first = server.nextPendingConnection();

    // Meanwhile the user opens another tool window and works there.
    program.window.launchers().launcher(QStringLiteral("ToolButton19"))->trigger();
    auto* split = program.window.findChild<gridora::files::ui::TableSplitWindow*>();
    ASSERT_NE(split, nullptr);
    ASSERT_TRUE(activate(split));
    ASSERT_TRUE(answerer.texts.isEmpty()) << "the run ended before the user went to the other window";

    // The held request fails, and every one after it: nothing listens any more.
    first->write("HTTP/1.1 500 X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    first->disconnectFromHost();
    server.close();
    (void)QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, 60000);
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts[0].startsWith(QStringLiteral("Не удалось обработать ячеек")))
        << answerer.texts[0].toStdString();
    EXPECT_EQ(answerer.owners[0].data(), api) << "the box is owned by the window whose run it is";

    QList<QWidget*> reached;
    ASSERT_NO_FATAL_FAILURE(typeOnceTheBoxesAreGone(*api, reached));
    EXPECT_TRUE(QTest::qWaitFor([api] { return api->runButton()->isEnabled(); }, 60000));
}
