// The window a box of the program belongs to: the window that asked, found from where the user works.
#include "app/ui/tool_windows.h"
#include "shown_main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QWindow>
#include <tuple>

using gridora::app::ui::AskingWindow;
using gridora::app::ui::dialogOwner;

namespace {

// The main window and a tool window of it, the tool window active with the keyboard in its field.
struct MainAndToolWindow : ShownMainWindow {
    QWidget* tool = new QWidget;
    QLineEdit* field = new QLineEdit(tool);

    MainAndToolWindow() {
        auto* layout = new QVBoxLayout(tool);
        layout->addWidget(field);
        window.adoptToolWindow(*tool);
        gridora::app::ui::showToolWindow(*tool);
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == tool->windowHandle(); },
                                    kEventWaitMs));
    }
};

} // namespace

TEST(DialogOwner, AMenuOpenCountsAsTheWindowItOpensFrom) {
    // A message that comes while a menu is open (a run ends, a page answers) belongs to the window of the
    // menu, not to the menu, which closes, nor to the main window.
    MainAndToolWindow w;
    const struct {
        const char* name;
        QWidget* menuOwner;
    } cases[] = {
        {"a menu of the tool window", w.tool},
        {"a menu of the main window", &w.window},
        {"a menu of a field of the tool window", w.field},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu menu(c.menuOwner);
        menu.addAction(QStringLiteral("пункт"));
        menu.popup(c.menuOwner->mapToGlobal(QPoint(5, 5)));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }, kEventWaitMs));
        EXPECT_EQ(&dialogOwner(w.window), c.menuOwner->window());
        menu.close();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, kEventWaitMs));
    }
}

TEST(DialogOwner, TheAskingWindowOwnsTheBoxesWhereverTheUserWorks) {
    MainAndToolWindow w;
    EXPECT_EQ(&dialogOwner(w.window), w.tool);
    w.window.activateWindow();
    w.window.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.window; }, kEventWaitMs));
    EXPECT_EQ(&dialogOwner(w.window), &w.window);
    {
        AskingWindow asking(*w.tool);
        EXPECT_EQ(&dialogOwner(w.window), w.tool);
        {
            AskingWindow inner(w.window);
            EXPECT_EQ(&dialogOwner(w.window), &w.window);
        }
        EXPECT_EQ(&dialogOwner(w.window), w.tool);
        // A window no longer shown is passed over.
        w.tool->hide();
        EXPECT_EQ(&dialogOwner(w.window), &w.window);
    }
}

TEST(DialogOwner, TheWindowABoxGaveTheKeyboardBackToOwnsTheNextBoxOfTheCommand) {
    MainAndToolWindow w;
    // As after a box over the tool window closed, while the main window still counts as active.
    w.window.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.window; }, kEventWaitMs));
    gridora::app::ui::returnKeyboard(w.tool, w.field);
    EXPECT_EQ(&dialogOwner(w.window), w.tool) << "before the event loop runs again";
    EXPECT_EQ(w.tool->focusWidget(), w.field);
    EXPECT_FALSE(w.field->hasSelectedText());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.tool; }, kEventWaitMs));
    w.window.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.window; }, kEventWaitMs));
    EXPECT_EQ(&dialogOwner(w.window), &w.window) << "once the command is over, the active window";
}

TEST(DialogOwner, AnAskingNotifiersMessagesBelongToItsWindowAndGoOnAsTheyCame) {
    // The notifier of code that knows no window (a run, a page) that a window started.
    struct OwnerRecorder final : gridora::app::Notifier {
        explicit OwnerRecorder(QWidget& mainWindow) : mainWindow(mainWindow) {}
        gridora::app::MessageAnswer show(const QString& text, gridora::app::MessageKind kind,
                                         gridora::app::MessageButtons buttons) override {
            owner = &dialogOwner(mainWindow);
            shown = {text, int(kind), int(buttons)};
            return gridora::app::MessageAnswer::No;
        }
        QWidget& mainWindow;
        QWidget* owner = nullptr;
        std::tuple<QString, int, int> shown;
    };
    MainAndToolWindow w;
    OwnerRecorder next(w.window);
    gridora::app::ui::AskingNotifier asking(*w.tool, next);
    // The user works in the main window when the message comes.
    w.window.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.window; }, kEventWaitMs));
    EXPECT_EQ(asking.show(QStringLiteral("Готово"), gridora::app::MessageKind::Confirmation,
                          gridora::app::MessageButtons::YesNo),
              gridora::app::MessageAnswer::No);
    EXPECT_EQ(next.owner, w.tool);
    EXPECT_EQ(next.shown,
              std::make_tuple(QStringLiteral("Готово"), int(gridora::app::MessageKind::Confirmation),
                              int(gridora::app::MessageButtons::YesNo)));
    // Outside its messages the active window owns the boxes again.
    EXPECT_EQ(&dialogOwner(w.window), &w.window);
}
