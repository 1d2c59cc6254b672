// How every window of the program behaves for a new user: Qt's own texts in Russian, readable text panes
// with one kept zoom, tool windows owned by the main window, the main window's keys from any window, the
// program's own help pages, and cell texts too large for the editor.
#include "app/ui/cell_editor.h"
#include "app/ui/desktop_opener.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/ui/qt_translations.h"
#include "app/ui/sheet_page.h"
#include "app/ui/text_pane_zoom.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "app/xls_reader.h"
#include "fake_desktop_opener.h"
#include "own_user_folders.h"
#include "project/program_session.h"
#include "scripted_notifier.h"
#include "settings_item_text.h"
#include "test_time.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

using namespace gridora::app;
using namespace gridora::app::ui;

namespace {

struct ShownProgramWindow {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};

    ShownProgramWindow() {
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    }
    Workspace& ws() { return window.workspace(); }
    SheetPage* page() { return window.activePage(); }
};

// A window with a transient parent counts as active while its parent is, so QWidget::activateWindow()
// would not ask for it: ask its native window, as a click on it does.
void activate(QWidget* window) {
    window->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, kEventWaitMs));
}

// A tool window as a tool builds one: a text field and a button, adopted by the main window.
struct AdoptedToolWindow {
    QWidget* window = new QWidget(nullptr, Qt::Window);
    QLineEdit* field = new QLineEdit(window);

    explicit AdoptedToolWindow(MainWindow& owner) {
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(field);
        layout->addWidget(new QPushButton(QStringLiteral("Выполнить")));
        owner.adoptToolWindow(*window);
        window->show();
        activate(window);
        field->setFocus();
    }
};

int styleFontSize(QsciScintilla* editor) {
    return int(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT));
}

} // namespace

TEST(ProgramWindows, QtsOwnButtonsAndDialogsSpeakRussian) {
    ASSERT_TRUE(installQtTranslations(*qApp));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Да"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Нет"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Отмена"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().remove(u'&'), QStringLiteral("Открыть"));
}

TEST(ProgramWindows, TheCellEditorOpensWithTheNormalTextSize) {
    ShownProgramWindow w;
    QsciScintilla* editor = w.page()->editor();
    const QFont normal = QApplication::font();
    ASSERT_GT(normal.pointSizeF(), 0);
    EXPECT_EQ(styleFontSize(editor), qRound(normal.pointSizeF()));
    // monospaced as drawn: every letter as wide as the next (a font file may lack the fixed-pitch mark)
    const QFont pane = readableTextPaneFont();
    const QFontMetricsF metrics(pane);
    for (const QChar c : QStringLiteral("WmЖщ.1"))
        EXPECT_NEAR(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('i')), 0.01)
            << QFontInfo(pane).family().toStdString() << " " << QString(c).toStdString();
    // Lines as tall as the normal text, not a few pixels.
    editor->setText(QStringLiteral("Артикул\r\nЦена"));
    const int lineHeight = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    EXPECT_GE(lineHeight, QFontMetrics(normal).height() - 2);
    EXPECT_GE(lineHeight, 10);
}

TEST(ProgramWindows, OneZoomForEveryTextPaneKeptInTheOptionsFile) {
    ShownProgramWindow w;
    const int second = w.ws().createBlankSheet();
    QsciScintilla* first = w.window.pageOfSlot(0)->editor();
    QsciScintilla* other = w.window.pageOfSlot(second)->editor();
    first->zoomIn(3); // Ctrl+wheel in one pane
    EXPECT_EQ(w.window.textPaneZoom().zoom(), 3);
    EXPECT_EQ(other->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 3);

    auto& options = w.window.session().optionItems();
    EXPECT_TRUE(
        options.writeText().contains(settingsItemText(TextPaneZoom::kSettingTag, QStringLiteral("3"))));

    // The next run reads it back into every pane, new ones included; a value out of range is bounded.
    ShownProgramWindow next;
    ASSERT_TRUE(next.window.session().optionItems().readText(
        settingsItemText(TextPaneZoom::kSettingTag, QStringLiteral("5"))));
    EXPECT_EQ(next.page()->editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 5);
    const int later = next.ws().createBlankSheet();
    EXPECT_EQ(next.window.pageOfSlot(later)->editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 5);
    ASSERT_TRUE(next.window.session().optionItems().readText(
        settingsItemText(TextPaneZoom::kSettingTag, QStringLiteral("99"))));
    EXPECT_EQ(next.window.textPaneZoom().zoom(), TextPaneZoom::kMaxZoom);
}

TEST(ProgramWindows, ToolWindowsAreOwnedByTheMainWindowAndKeptAboveIt) {
    ShownProgramWindow w;
    AdoptedToolWindow tool(w.window);
    EXPECT_EQ(tool.window->parentWidget(), &w.window);
    EXPECT_EQ(tool.window->windowType(), Qt::Dialog);
    ASSERT_NE(tool.window->windowHandle(), nullptr);
    EXPECT_EQ(tool.window->windowHandle()->transientParent(), w.window.windowHandle());
}

TEST(ProgramWindows, TheMainWindowsKeysWorkFromAToolWindowUnlessItUsesThem) {
    ShownProgramWindow w;
    AdoptedToolWindow tool(w.window);
    int opens = 0;
    w.window.fileCommands().chooseFilesToOpen = [&] {
        ++opens;
        return QStringList();
    };
    QTest::keyClick(tool.field, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(tool.field->text().isEmpty()); // nothing typed into the tool window

    // Typing stays typing.
    QTest::keyClicks(tool.field, QStringLiteral("o"));
    EXPECT_EQ(tool.field->text(), QStringLiteral("o"));
    EXPECT_EQ(opens, 1);

    // A key the tool window binds itself stays its own.
    int ownUses = 0;
    auto* own =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), tool.field, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(own, &QShortcut::activated, [&] { ++ownUses; });
    QTest::keyClick(tool.field, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(ownUses, 1);
    EXPECT_EQ(opens, 1);
    // Also where that shortcut does not reach: the window uses the key.
    auto* button = tool.window->findChild<QPushButton*>();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opens, 1);

    // The main window's own keys go on working in it.
    activate(&w.window);
    QTest::keyClick(w.page()->view(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opens, 2);
}

TEST(ProgramWindows, NoKeyReachesTheMainWindowWhileAModalDialogIsOpen) {
    ShownProgramWindow w;
    AdoptedToolWindow tool(w.window);
    int opens = 0;
    w.window.fileCommands().chooseFilesToOpen = [&] {
        ++opens;
        return QStringList();
    };
    QDialog modal(tool.window);
    modal.setModal(true);
    auto* field = new QLineEdit(&modal);
    modal.show();
    activate(&modal);
    QTest::keyClick(field, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opens, 0);
}

TEST(ProgramWindows, EveryHelpIdHasItsPageInTheShippedFolder) {
    const QString folder = helpFolder();
    ASSERT_FALSE(folder.isEmpty()) << helpFolderCandidates().join(", ").toStdString();
    const QString ids[] = {
#include "help_page_ids.inc"
    };
    for (const QString& id : ids) {
        const QUrl page = helpPageUrl(id);
        ASSERT_TRUE(page.isLocalFile()) << id.toStdString();
        EXPECT_TRUE(QFileInfo(page.toLocalFile()).isFile()) << id.toStdString();
        EXPECT_EQ(QFileInfo(page.toLocalFile()).fileName(), id + QStringLiteral(".html"));
    }
    EXPECT_TRUE(helpPageUrl(QStringLiteral("no_such_window")).isEmpty());
}

// Pages that say where their window is in the menus and which limits it has, in the program's own words.
TEST(ProgramWindows, HelpPagesNameTheMenuItemsAndLimitsOfTheirWindows) {
    struct Case {
        QString id;
        QStringList phrases;
    };
    QStringList sliceItems;
    for (const LauncherEntry& entry : ToolLaunchers::launcherEntries())
        if (entry.window == ToolWindow::SliceLargeCsv)
            sliceItems.append(QStringLiteral("«") + entry.caption + QStringLiteral("»"));
    ASSERT_EQ(sliceItems.size(), 2);
    const QString xlsColumns = QStringLiteral("в XLS дальше %1 столбцов").arg(kXlsMaxSheetColumns);
    // An item of a toolbar button's drop-down, as the drop-down shows it.
    ShownProgramWindow w;
    const auto shownItem = [&](const char* name) {
        QAction* item = w.window.launchers().launcher(QString::fromLatin1(name));
        return item ? QStringLiteral("«") + item->text() + QStringLiteral("»") : QString::fromLatin1(name);
    };
    const Case cases[] = {
        {help::kCsvSlice, sliceItems},
        {help::kXlsxCsvConverter, {xlsColumns}},
        {help::kImageDownload, {shownItem("ToolButton18")}},
        {help::kImagePicker, {shownItem("ToolButton29")}},
        {help::kCsvMerge, {shownItem("ToolButton20")}},
    };
    for (const Case& c : cases) {
        QFile page(helpPageUrl(c.id).toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << c.id.toStdString();
        const QString html = QString::fromUtf8(page.readAll()).simplified();
        for (const QString& phrase : c.phrases)
            EXPECT_TRUE(html.contains(phrase)) << c.id.toStdString() << ": " << phrase.toStdString();
    }
}

TEST(ProgramWindows, AHelpPageThatCannotBeShownIsSaid) {
    ShownProgramWindow w;
    QList<QUrl> opened;
    w.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return false; // no browser
    });
    EXPECT_FALSE(w.window.openHelpPage(help::kIndex));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(w.notifier.messages.size(), 1);
    EXPECT_EQ(w.notifier.messages[0].text,
              QStringLiteral("Не удалось открыть страницу справки в браузере системы: программа системы не "
                             "запустилась.\r\nОткройте файл страницы в браузере сами:\r\n") +
                  QDir::toNativeSeparators(opened[0].toLocalFile()));
    EXPECT_FALSE(w.window.openHelpPage(QStringLiteral("no_such_window")));
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(w.notifier.messages.size(), 2);
    EXPECT_TRUE(w.notifier.messages[1].text.startsWith(
        QStringLiteral("Страница справки не найдена: no_such_window.html")));
}

// Where no browser is set up, xdg-open fails: the window whose help was asked for says so, with the page's
// file (QDesktopServices would have said true as soon as xdg-open started).
TEST(ProgramWindows, HelpSaysWhenTheDesktopHasNoBrowserForThePage) {
    QTemporaryDir fakeBin;
    const QString asked = fakeBin.filePath(QStringLiteral("asked"));
    {
        QFile fake(fakeBin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit 3\n").arg(asked).toUtf8());
        fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", fakeBin.path().toUtf8() + ':' + path);

    // The program's own message boxes (no recording notifier): the box is looked for and closed.
    QTemporaryDir dir;
    MainWindow window(dir.path());
    window.show();
    AdoptedToolWindow tool(window);
    QString text;
    QWidget* owner = nullptr;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                if (box->text().contains(QStringLiteral("справки"))) {
                    text = box->text();
                    owner = box->parentWidget();
                }
                box->done(QMessageBox::Ok);
            }
    });
    closer.start(20);
    const QUrl page = helpPageUrl(help::kSorting);
    EXPECT_TRUE(window.openHelpPage(help::kSorting));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 60000));
    qputenv("PATH", path);
    EXPECT_EQ(text, QStringLiteral("Не удалось открыть страницу справки в браузере системы: в системе не "
                                   "настроен браузер для HTML страниц (xdg-open завершилась с кодом 3).\r\n"
                                   "Откройте файл страницы в браузере сами:\r\n") +
                        page.toLocalFile());
    EXPECT_EQ(owner, tool.window);
    QFile got(asked);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(got.readAll()).trimmed(), page.toLocalFile());
}

// Help asked for at a section (the rule editor's «справка» of [JSON], F1 in «Заметки») reaches the system's
// opener as a page that forwards the browser to the page's address with that section (xdg-open without a
// desktop of its own cuts a section off a "file:" address); while it opens, the status bar and the pointer
// say so at once, and the same help asked for again starts nothing more.
// The page a recorded call "1 [path]" handed over forwards the browser to `target`.
static bool forwardsTo(const QString& call, const QUrl& target) {
    QFile page(call.mid(3, call.size() - 4));
    if (!page.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(page.readAll());
    return text.contains(QStringLiteral("http-equiv=\"refresh\" content=\"0; url=") +
                         target.toString(QUrl::FullyEncoded).toHtmlEscaped() + u'"');
}

TEST(ProgramWindows, HelpOpensAtItsSectionThroughTheSystemsOpener) {
    OwnUserFolders own;
    FakeDesktopOpener opener;
    opener.hold(true);
    ShownProgramWindow w;
    const QUrl json = helpPageUrl(help::kRuleLanguage, QStringLiteral("json"));
    ASSERT_TRUE(json.toString().endsWith(QStringLiteral("/rule_language.html#json")))
        << json.toString().toStdString();
    EXPECT_TRUE(w.window.openHelpPage(help::kRuleLanguage, QStringLiteral("json")));
    EXPECT_TRUE(w.window.openingInDesktop(json));
    EXPECT_TRUE(w.window.statusBar()->currentMessage().startsWith(
        QStringLiteral("Открывается в программе системы: ")));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.calls().size() == 1; }, kEventWaitMs));
    EXPECT_EQ(opener.calls(), QStringList{FakeDesktopOpener::call(DesktopOpener::forwardingPage(json))});
    EXPECT_TRUE(forwardsTo(opener.calls()[0], json)) << opener.calls()[0].toStdString();

    // Pressed again while it opens: nothing more is started.
    EXPECT_TRUE(w.window.openHelpPage(help::kRuleLanguage, QStringLiteral("json")));
    QTest::qWait(300);
    EXPECT_EQ(opener.calls().size(), 1);

    opener.hold(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.openingInDesktop(); }, kEventWaitMs));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.window.statusBar()->currentMessage().startsWith(QStringLiteral("Открывается")));

    const QUrl notes = helpPageUrl(help::kProjectFiles, QStringLiteral("notes"));
    EXPECT_TRUE(w.window.openHelpPage(help::kProjectFiles, QStringLiteral("notes")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.openingInDesktop(); }, kEventWaitMs));
    ASSERT_EQ(opener.calls().size(), 2);
    EXPECT_EQ(opener.calls()[1], FakeDesktopOpener::call(DesktopOpener::forwardingPage(notes)));
    EXPECT_TRUE(opener.calls()[1].endsWith(QStringLiteral("/project_files--notes.html]")));
    EXPECT_TRUE(forwardsTo(opener.calls()[1], notes)) << opener.calls()[1].toStdString();
    EXPECT_TRUE(w.notifier.messages.isEmpty()) << w.notifier.texts().join(" | ").toStdString();
}

#if defined(Q_OS_UNIX)
// Another local user made the program's folder first, open to all, with a link where help at a section
// writes its forwarding page: the file behind the link is unchanged, and the help still opens at its section
// through a page in a folder of the user's own. A failure names the page with its section.
TEST(ProgramWindows, HelpAtASectionNeverWritesThroughAPlantedLink) {
    OwnUserFolders own;
    const QString notes = QDir(own.victim.path()).filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's notes");
    }
    const QString planted = QDir(own.runtime.path()).filePath(QStringLiteral("gridora/help"));
    ASSERT_TRUE(QDir().mkpath(planted));
    ASSERT_TRUE(QFile::link(notes, QDir(planted).filePath(QStringLiteral("project_files--notes.html"))));
    for (const QString& folder : {planted, QFileInfo(planted).absolutePath()})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);

    FakeDesktopOpener opener;
    ShownProgramWindow w;
    const QUrl section = helpPageUrl(help::kProjectFiles, QStringLiteral("notes"));
    EXPECT_TRUE(w.window.openHelpPage(help::kProjectFiles, QStringLiteral("notes")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.calls().size() == 1; }, kEventWaitMs));
    QFile victim(notes);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("the user's notes"));
    EXPECT_EQ(
        opener.calls(),
        QStringList{FakeDesktopOpener::call(
            QDir(own.cache.path()).filePath(QStringLiteral("gridora/help/project_files--notes.html")))});
    EXPECT_TRUE(forwardsTo(opener.calls()[0], section)) << opener.calls()[0].toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.openingInDesktop(); }, kEventWaitMs));
    EXPECT_TRUE(w.notifier.messages.isEmpty()) << w.notifier.texts().join(" | ").toStdString();

    opener.exitWith(3);
    EXPECT_TRUE(w.window.openHelpPage(help::kRuleLanguage, QStringLiteral("json")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.notifier.messages.size() == 1; }, kEventWaitMs));
    EXPECT_EQ(
        w.notifier.texts(),
        QStringList{QStringLiteral("Не удалось открыть страницу справки в браузере системы: в системе не "
                                   "настроен браузер для HTML страниц (xdg-open завершилась с кодом 3).\r\n"
                                   "Откройте файл страницы в браузере сами:\r\n") +
                    QDir::toNativeSeparators(helpPageUrl(help::kRuleLanguage).toLocalFile()) +
                    QStringLiteral("#json")});
}
#endif

// Without a desktop of its own xdg-open waits for the browser it started and ends with its code when the
// browser ends, minutes later: that is no failure to open the page. An opener that fails at once still is.
TEST(ProgramWindows, TheOpenersLateEndIsNoFailure) {
    QTemporaryDir dir;
    QStringList books;
    for (const char* name : {"catalog.pdf", "price.pdf"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        books.append(file.fileName());
    }
    FakeDesktopOpener opener;
    opener.exitWith(4);
    opener.hold(true);
    ShownProgramWindow w;
    w.window.setDesktopOpeningTime(300);
    EXPECT_TRUE(w.window.openInDesktop(QUrl::fromLocalFile(books[0])));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.calls().size() == 1; }, kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.openingInDesktop(); }, kEventWaitMs));
    opener.hold(false); // the browser ends
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.ended() == 1; }, kEventWaitMs));

    w.window.setDesktopOpeningTime(DesktopOpener::kOpeningShownMs * 6);
    EXPECT_TRUE(w.window.openInDesktop(QUrl::fromLocalFile(books[1])));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.notifier.messages.isEmpty(); }, kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.openingInDesktop(); }, kEventWaitMs));
    EXPECT_EQ(
        w.notifier.texts(),
        QStringList{QStringLiteral("Не удалось открыть ") + QDir::toNativeSeparators(books[1]) +
                    QStringLiteral(": программа, которую система назначила для файлов этого типа, не открыла "
                                   "его (xdg-open завершилась с кодом 4).")});
}

namespace {
// Records every message, and answers a question with "Yes" after doing what the test gave it meanwhile.
class AnsweringNotifier final : public Notifier {
public:
    std::function<void()> whileAsked;
    QStringList texts;
    MessageAnswer show(const QString& text, MessageKind, MessageButtons buttons) override {
        texts.append(text);
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        if (whileAsked)
            whileAsked();
        return MessageAnswer::Yes;
    }
};
} // namespace

#if defined(Q_OS_UNIX)
// The file is judged again when it is handed over: a file the user agreed to open, swapped for a script
// while the question was open, is refused and never reaches the system's opener; a link goes as the target
// it has when handed over; a FIFO is refused at once, never read.
TEST(ProgramWindows, WhatIsHandedOverIsJudgedAtTheHandOver) {
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write(notes, "shopping list");
    FakeDesktopOpener opener;
    AnsweringNotifier notifier;
    notifier.whileAsked = [&] {
        QFile::remove(notes);
        write(notes, "#!/bin/sh\necho owned\n");
        QFile(notes).setPermissions(QFile(notes).permissions() | QFileDevice::ExeOwner);
    };
    QTemporaryDir home;
    MainWindow window(home.path(), &notifier);
    window.show();
    EXPECT_FALSE(window.openInDesktop(QUrl::fromLocalFile(notes)));
    ASSERT_EQ(notifier.texts.size(), 2);
    EXPECT_TRUE(notifier.texts[0].endsWith(QStringLiteral("Открыть его?")));
    EXPECT_EQ(notifier.texts[1], QStringLiteral("Не открыто: ") + QDir::toNativeSeparators(notes) +
                                     QStringLiteral(" (это программа, сценарий или ярлык запуска программы: "
                                                    "программа их не запускает)."));

    const QString fifo = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(window.openInDesktop(QUrl::fromLocalFile(fifo)));
    ASSERT_EQ(notifier.texts.size(), 3);
    EXPECT_EQ(notifier.texts[2], QStringLiteral("Не открыто: ") + QDir::toNativeSeparators(fifo) +
                                     QStringLiteral(" (это не обычный файл, а канал, устройство или сокет: "
                                                    "программа открывает только обычные файлы)."));

    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    write(photo, "\xff\xd8\xff");
    const QString link = dir.filePath(QStringLiteral("current.jpg"));
    ASSERT_TRUE(QFile::link(photo, link));
    EXPECT_TRUE(window.openInDesktop(QUrl::fromLocalFile(link)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.calls().size() == 1; }, kEventWaitMs));
    EXPECT_EQ(opener.calls(), QStringList{FakeDesktopOpener::call(QFileInfo(photo).canonicalFilePath())});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.openingInDesktop(); }, kEventWaitMs));
    EXPECT_EQ(notifier.texts.size(), 3) << notifier.texts.join(u'|').toStdString();
}
#endif

// Qt's own file dialog: its columns fit the names, sizes and dates of the folder it shows, whatever widths
// they had before.
TEST(ProgramWindows, TheFileDialogsColumnsFitWhatTheyShow) {
    ShownProgramWindow w;
    QTemporaryDir folder;
    const QString name = QString(60, QChar(u'ш')) + QStringLiteral(".csv");
    {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("id;name\r\n");
    }
    QFileDialog dialog(&w.window, QString(), folder.path(), QStringLiteral("CSV (*.csv)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    // Narrow columns, as the dialog's state kept from an earlier narrower one gives them.
    for (int column = 0; column < tree->header()->count(); ++column)
        tree->header()->resizeSection(column, 30);
    dialog.show();
    const int nameWidth = tree->fontMetrics().horizontalAdvance(name);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tree->model()->rowCount(tree->rootIndex()) == 1 && tree->columnWidth(0) > nameWidth; },
        60000))
        << tree->columnWidth(0) << " < " << nameWidth;
    for (int column = 1; column < tree->header()->count(); ++column) {
        const QModelIndex cell = tree->model()->index(0, column, tree->rootIndex());
        const QString text = cell.data().toString();
        EXPECT_GE(tree->columnWidth(column), tree->fontMetrics().horizontalAdvance(text))
            << text.toStdString();
    }
    EXPECT_GE(dialog.width(), qMin(900, dialog.screen()->availableGeometry().width() * 9 / 10));
}

TEST(ProgramWindows, AHugeCellOpensAsAReadOnlyPreviewThatSaysSoAndLeavesTheCellAlone) {
    ShownProgramWindow w;
    const int slot = w.ws().activeIndex();
    QString huge;
    huge.reserve(3'000'000);
    while (huge.size() < 3'000'000)
        huge += QStringLiteral("<p>Описание товара с разметкой и переносами.</p>\r\n");
    w.ws().editTable(slot, TableExtent::wholeTable(), [&](Grid& g) {
        g.setCellAtColRow(1, 2, huge);
        g.setCellAtColRow(2, 2, QStringLiteral("обычный текст"));
        return true;
    });
    QsciScintilla* editor = w.page()->editor();
    auto* view = w.page()->view();

    view->setCurrentIndex(view->model()->index(1, 0));
    EXPECT_TRUE(cellEditorShowsPreview(editor));
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->text().size(), kCellEditorPreviewLength);
    EXPECT_TRUE(huge.startsWith(editor->text()));
    auto* notice = editor->findChild<QLabel*>(QStringLiteral("cellPreviewNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // The whole notice is its tip; the line shows as much of it as the editor's width allows.
    EXPECT_EQ(notice->toolTip(), cellPreviewNotice(huge.size()));
    EXPECT_TRUE(notice->toolTip().contains(QStringLiteral("только для чтения")));
    EXPECT_FALSE(notice->text().isEmpty());
    EXPECT_LE(notice->geometry().right(), editor->width());
    w.window.resize(1600, 900);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return notice->text() == cellPreviewNotice(huge.size()); }, kEventWaitMs))
        << notice->text().toStdString() << " " << editor->width();

    // Typing in the preview changes nothing: the cell keeps its whole text, the tab stays as it was.
    const bool modifiedBefore = w.ws().sheet(slot).modified();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("x"));
    EXPECT_EQ(w.ws().sheet(slot).grid().cellAtColRow(1, 2), huge);
    EXPECT_EQ(w.ws().sheet(slot).modified(), modifiedBefore);

    // The next cell is whole and editable again, and the notice is gone.
    view->setCurrentIndex(view->model()->index(1, 1));
    EXPECT_FALSE(cellEditorShowsPreview(editor));
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("обычный текст"));
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(editor, QStringLiteral("!"));
    EXPECT_EQ(w.ws().sheet(slot).grid().cellAtColRow(2, 2), QStringLiteral("обычный текст!"));
}

TEST(ProgramWindows, ACellJustWithinTheLimitOpensWholeAndEditable) {
    ShownProgramWindow w;
    QsciScintilla* editor = w.page()->editor();
    const QString atLimit(kCellEditorTextLimit, u'я');
    EXPECT_FALSE(setCellEditorText(editor, atLimit));
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_EQ(editor->text().size(), kCellEditorTextLimit);
    // A preview never cuts a character made of two UTF-16 units in half.
    QString emoji;
    while (emoji.size() <= kCellEditorTextLimit)
        emoji += QStringLiteral("a😀");
    EXPECT_TRUE(setCellEditorText(editor, emoji));
    EXPECT_FALSE(editor->text().back().isHighSurrogate());
}

TEST(ProgramWindows, NoKeyReachesTheMainWindowWhileALongOperationShowsItsProgress) {
    ShownProgramWindow w;
    AdoptedToolWindow tool(w.window);
    int opens = 0;
    w.window.fileCommands().chooseFilesToOpen = [&] {
        ++opens;
        return QStringList();
    };
    w.window.progressWindow().start();
    activate(tool.window);
    tool.field->setFocus();
    QTest::keyClick(tool.field, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opens, 0);
    w.window.progressWindow().finish();
    QTest::keyClick(tool.field, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opens, 1);
}

TEST(ProgramWindows, APreviewStaysReadOnlyAcrossALongOperationAndIsNotReloadedByOtherEdits) {
    ShownProgramWindow w;
    const int slot = w.ws().activeIndex();
    const QString huge(kCellEditorTextLimit + 10, u'ж');
    w.ws().editTable(slot, TableExtent::wholeTable(), [&](Grid& g) {
        g.setCellAtColRow(1, 2, huge);
        g.setCellAtColRow(2, 2, QStringLiteral("обычный текст"));
        return true;
    });
    QsciScintilla* editor = w.page()->editor();
    auto* view = w.page()->view();
    view->setCurrentIndex(view->model()->index(1, 0));
    ASSERT_TRUE(cellEditorShowsPreview(editor));
    EXPECT_TRUE(cellEditorHolds(editor, huge));
    {
        BusyGuard guard = w.ws().tryMarkBusy(slot);
        ASSERT_TRUE(guard);
        EXPECT_TRUE(editor->isReadOnly());
        // An edit elsewhere in the table leaves the preview as it is.
        guard.editTable(
            TableExtent::cell(3, 5),
            [](Grid& g) {
                g.setCellAtColRow(3, 5, QStringLiteral("x"));
                return true;
            },
            SnapshotPolicy::Take);
        EXPECT_TRUE(cellEditorShowsPreview(editor));
    }
    EXPECT_TRUE(editor->isReadOnly()); // the end of the operation does not open the preview for typing
    view->setCurrentIndex(view->model()->index(1, 1));
    EXPECT_FALSE(editor->isReadOnly());
    {
        BusyGuard guard = w.ws().tryMarkBusy(slot);
        view->setCurrentIndex(view->model()->index(1, 0));
        view->setCurrentIndex(view->model()->index(1, 1));
        EXPECT_TRUE(editor->isReadOnly()); // a whole text while the tab is busy takes no typing either
    }
    EXPECT_FALSE(editor->isReadOnly());
}
