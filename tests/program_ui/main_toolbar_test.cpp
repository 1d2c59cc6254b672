// The main window's toolbars as the whole program fills them: at 1366 pixels every button is on its bar
// without an overflow, every command has a picture of its own, and a command run from an overflow folds it.
#include "program_fixture.h"

#include "app/ui/table_commands_ui.h"
#include "test_time.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Qt gives this object name to the button it adds to a toolbar for actions that do not fit. Null
// when the bar has none.
QToolButton* overflowButton(QToolBar* bar) {
    return bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
}

// One size and one pixel format for each icon, so that comparing two images compares their pixels.
QImage pictureOf(const QIcon& icon) {
    return icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The folder is declared before the program that runs in it and is therefore removed after the
// program is gone.
struct ShownProgram {
    QTemporaryDir dir;
    WholeProgram program{dir.path()};
    explicit ShownProgram(int width) {
        // Sized before it is shown, so the bars are laid out for this width from the start.
        program.window.resize(width, 768);
        program.window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&program.window));
        // The first tab appears once the event loop runs, hence the wait; the extra pass after it
        // handles events still queued, such as layout.
        EXPECT_TRUE(QTest::qWaitFor([&] { return program.window.tabs()->count() > 0; }, kEventWaitMs));
        QApplication::processEvents();
    }
    // The search goes down through all descendants, so bars belonging to nested widgets are left
    // out by checking the parent.
    QList<QToolBar*> bars() {
        QList<QToolBar*> out;
        for (QToolBar* bar : program.window.findChildren<QToolBar*>())
            if (bar->parentWidget() == &program.window && bar->isVisible())
                out.append(bar);
        return out;
    }
};

} // namespace

TEST(MainToolbar, AtA1366PixelScreenEveryButtonIsOnItsBarWithoutAnOverflow) {
    ShownProgram shown(1366);
    // A window whose minimum width is larger would ignore the requested size, and the test would
    // then prove nothing about 1366 pixels.
    ASSERT_EQ(shown.program.window.width(), 1366);
    const QList<QToolBar*> bars = shown.bars();
    ASSERT_GE(bars.size(), 3);
    for (QToolBar* bar : bars) {
        QToolButton* more = overflowButton(bar);
        // A bar may lack the overflow button or keep it hidden; both mean that everything fits.
        EXPECT_TRUE(!more || !more->isVisible()) << bar->windowTitle().toStdString();
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            QWidget* button = bar->widgetForAction(a);
            ASSERT_NE(button, nullptr) << a->toolTip().toStdString();
            EXPECT_TRUE(button->isVisible())
                << bar->windowTitle().toStdString() << ": " << a->toolTip().toStdString();
            // The geometry is in the bar's coordinates, as is its rectangle. A button cut off at
            // the edge still counts as visible, so this check is needed too.
            EXPECT_TRUE(bar->rect().contains(button->geometry())) << a->toolTip().toStdString();
        }
    }
}

// Each picture is compared with those gathered before it, on earlier bars too, so every pair is
// compared once.
TEST(MainToolbar, EveryCommandOfTheTableBarsHasAPictureOfItsOwnAndNoneIsTheOverflowChevron) {
    ShownProgram shown(1366);
    const QImage chevron =
        pictureOf(QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
    QList<QPair<QString, QImage>> seen;
    for (QToolBar* bar : shown.bars()) {
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            QIcon icon = a->icon();
            // An action may have no icon of its own while the button shown for it has one; then
            // the button's picture counts.
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)); button && icon.isNull())
                icon = button->icon();
            if (icon.isNull())
                continue; // a button that says what it does in words
            const QImage picture = pictureOf(icon);
            EXPECT_NE(picture, chevron) << a->toolTip().toStdString();
            for (const auto& [other, image] : seen)
                EXPECT_NE(picture, image)
                    << a->toolTip().toStdString() << " looks like " << other.toStdString();
            seen.append({a->toolTip(), picture});
        }
    }
    // Commands without icons are skipped, so a floor is set: with few pictures gathered the
    // comparisons would pass without meaning much.
    EXPECT_GE(seen.size(), 20);
}

TEST(MainToolbar, ACommandChosenFromAnOverflowFoldsIt) {
    // Narrow enough that the table bar cannot hold its buttons and shows the overflow.
    ShownProgram shown(600);
    QToolBar* table = shown.program.window.tableCommands().toolBar();
    QToolButton* more = overflowButton(table);
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    more->click();
    // The overflow button stays checked while the bar is unfolded, which is how the test tells
    // open from folded.
    ASSERT_TRUE(more->isChecked());
    QApplication::processEvents();
    QWidget* select = table->widgetForAction(shown.program.window.tableCommands().selectTableAction());
    ASSERT_NE(select, nullptr);
    // A mouse click on the button itself, not a trigger of the action, since folding has to follow
    // from what a user does.
    QTest::mouseClick(select, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(more->isChecked());
}
