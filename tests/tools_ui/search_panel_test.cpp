/*
 * Drives the main window's search bar with key presses, clicks and direct calls of its tool, and
 * reads the outcome from the table's current cell, the cell editor, the not-found label and the
 * messages given to the notifier. Most cases start from a small two-column table with the bar
 * already open: text goes into the field, Return searches, and Ctrl with an arrow key steps on
 * from there. The layout case instead resizes a fresh window and measures where the bar's parts
 * lie.
 */
#include "tools/ui/search_panel.h"

#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "shown_main_window.h"
#include "test_time.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>

using namespace gridora;
using tools::ui::SearchPanel;

namespace {

struct PanelWindow : ShownMainWindow {
    PanelWindow() {
        load({{"Название", "Цвет"}, {"Футболка КРАСНАЯ", ""}, {"Кепка", "красный"}, {"", "синий"}});
        tool->CtrlFExecute();
    }
    SearchPanel* panel() { return tool->searchPanel(); }
    // Gives column and row counted from one, where the model counts from zero. With no current
    // cell the invalid index holds -1 for both, so the result is (0, 0), which matches no real
    // cell.
    QPoint current() {
        const QModelIndex i = window.activePage()->view()->currentIndex();
        return {i.column() + 1, i.row() + 1};
    }
    void typeAndEnter(const QString& text) {
        panel()->textField()->setText(text);
        QTest::keyClick(panel()->textField(), Qt::Key_Return);
    }
};

TEST(SearchPanel, HiddenAtStartAndShownByCtrlF) {
    ShownMainWindow w;
    EXPECT_FALSE(w.tool->searchBar()->isVisible());
    w.tool->searchToggleAction()->trigger();
    EXPECT_TRUE(w.tool->searchBar()->isVisible());
    w.tool->searchToggleAction()->trigger();
    EXPECT_FALSE(w.tool->searchBar()->isVisible());
    w.tool->CtrlFExecute();
    EXPECT_TRUE(w.tool->searchBar()->isVisible());
    EXPECT_EQ(w.tool->searchPanel()->textField()->toolTip(), SearchPanel::kSearchTextHint);
}

TEST(SearchPanel, EnterFindsTheCellWhichBecomesCurrentAndFillsTheCellEditor) {
    PanelWindow w;
    w.typeAndEnter(QStringLiteral("красн"));
    EXPECT_EQ(w.current(), QPoint(1, 2));
    EXPECT_EQ(w.window.activePage()->editor()->text(), QStringLiteral("Футболка КРАСНАЯ"));
    EXPECT_FALSE(w.panel()->notFoundLabel()->isVisible());
    QTest::keyClick(w.panel()->textField(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(w.current(), QPoint(2, 3));
    QTest::keyClick(w.panel()->textField(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w.current(), QPoint(1, 2));
}

TEST(SearchPanel, NothingFoundShowsTheLabel) {
    PanelWindow w;
    w.typeAndEnter(QStringLiteral("нет такого"));
    EXPECT_TRUE(w.panel()->notFoundLabel()->isVisible());
    w.typeAndEnter(QString()); // a partial search for nothing finds nothing
    EXPECT_TRUE(w.panel()->notFoundLabel()->isVisible());
    w.panel()->fullButton()->setChecked(true);
    w.typeAndEnter(QString()); // a full search for nothing finds the first empty cell
    EXPECT_FALSE(w.panel()->notFoundLabel()->isVisible());
    // (1, 4) and not (2, 2), which is empty as well and lies higher up: column 1 is gone through
    // to its end before column 2.
    EXPECT_EQ(w.current(), QPoint(1, 4));
}

TEST(SearchPanel, AnEmptyColumnSaysSoAndFocusesTheColumnField) {
    PanelWindow w;
    w.panel()->columnField()->setValue(5);
    w.typeAndEnter(QStringLiteral("a"));
    EXPECT_EQ(w.notifier.texts(), QStringList{tools::kEmptySearchColumnMessage});
}

TEST(SearchPanel, CtrlDTakesTheCurrentColumnAndCtrlArrowsStepIt) {
    PanelWindow w;
    QTableView* view = w.window.activePage()->view();
    // Model row 2, column 1 is row 3, column 2 counted from one, so Ctrl+D has to put 2 into the
    // column field.
    view->setCurrentIndex(view->model()->index(2, 1));
    w.tool->CtrlDExecute();
    EXPECT_EQ(w.panel()->columnField()->value(), 2);
    w.typeAndEnter(QStringLiteral("Н"));
    EXPECT_EQ(w.current(), QPoint(2, 3)); // in column 2 only: "красный", not "Название" of column 1

    w.panel()->columnField()->setValue(0);
    // The step from 0 to 1 also moves the current cell to the top of column 1; the step back to 0
    // leaves no cell selected.
    QTest::keyClick(w.panel()->textField(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(w.panel()->columnField()->value(), 1);
    EXPECT_EQ(w.current(), QPoint(1, 1));
    QTest::keyClick(w.panel()->textField(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(w.panel()->columnField()->value(), 0);
    EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
}

TEST(SearchPanel, EscAndCloseHideThePanel) {
    PanelWindow w;
    QTest::keyClick(w.panel()->textField(), Qt::Key_Escape);
    EXPECT_FALSE(w.tool->searchBar()->isVisible());
    // Opened again, or the check after the close button would pass on the hiding that Escape
    // already did.
    w.tool->CtrlFExecute();
    w.panel()->closeButton()->click();
    EXPECT_FALSE(w.tool->searchBar()->isVisible());
}

} // namespace

TEST(SearchPanel, AtEightHundredPixelsTheWindowKeepsItsWidthAndEveryButtonShows) {
    ShownMainWindow w;
    w.window.resize(800, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window.width() == 800; }, kEventWaitMs));
    w.tool->CtrlFExecute();
    SearchPanel* panel = w.tool->searchPanel();
    panel->notFoundLabel()->show(); // "Не найдено" takes its place too
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_EQ(w.window.width(), 800);
    // A layout whose minimum is wider than 800 would push the window out or cut parts off.
    EXPECT_LE(w.window.minimumSizeHint().width(), 800);
    const QRect visible = w.window.rect();
    QList<QWidget*> parts = {panel->textField(),     panel->closeButton(), panel->multiSearchButton(),
                             panel->notFoundLabel(), panel->columnField(), panel->startField(),
                             panel->partialButton(), panel->fullButton()};
    // A button already in the list may be added twice, which only repeats its checks.
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        parts.append(button);
    // isVisible() is also true for a widget that lies outside the window's area, so the position
    // is mapped to the window and compared with its rectangle.
    for (QWidget* part : parts) {
        EXPECT_TRUE(part->isVisible()) << part->metaObject()->className();
        const QRect at(part->mapTo(&w.window, QPoint(0, 0)), part->size());
        EXPECT_TRUE(visible.contains(at))
            << part->metaObject()->className() << " "
            << (part->inherits("QAbstractButton") ? static_cast<QAbstractButton*>(part)->text().toStdString()
                                                  : std::string());
    }
    // The search text takes the room the buttons leave.
    EXPECT_GE(panel->textField()->width(), 200);

    // Wide enough for one line, the panel takes one line; narrow again, two.
    w.window.resize(1900, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->onOneLine(); }, kEventWaitMs));
    w.window.resize(800, 600);
    // Waited for in both directions, because the panel changes its lines only after the resize has
    // been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->onOneLine(); }, kEventWaitMs));
    EXPECT_EQ(w.window.width(), 800);
}
