/*
 * Checks that a table model keeps Qt's views in step with a grid edited through the workspace. An
 * edit goes to editTable() together with an extent that describes it; the model has to answer with
 * the matching row, column, data or reset signals and afterwards show exactly the grid's cells. A
 * fixture joins workspace, sheet, model and Qt's own model tester, whose warnings are turned into
 * test failures. The move tests repeat each move on a QStringListModel and compare the orders.
 * Grid data starts at row and column 1 and the model's at 0, so conversions by one run through the
 * whole code.
 */
#include "app/ui/sheet_table_model.h"
#include "app/workspace.h"
#include "workspace_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringListModel>
#include <functional>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::SheetTableModel;

namespace {

// Fails the running test on every complaint of the model tester.
class TesterComplaints {
public:
    // The message handler is one for the whole process. The previous one is kept and put back by
    // the destructor, so other tests get their usual output.
    TesterComplaints() { previous_ = qInstallMessageHandler(&TesterComplaints::handle); }
    ~TesterComplaints() { qInstallMessageHandler(previous_); }

private:
    // Static because Qt takes a plain function pointer. Debug and info messages are dropped here;
    // a warning or anything graver fails the test, whichever code sent it.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            ADD_FAILURE() << message.toStdString();
    }
    QtMessageHandler previous_ = nullptr;
};

// A table of `cols` x `rows` data cells, every one filled with its own text.
Grid filledTable(int cols, int rows) {
    // Row 0 and column 0 hold no data, so the grid is one larger each way: 10 x 40 cells need
    // Grid(11, 41).
    Grid grid(cols + 1, rows + 1);
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        // The text is "column:row", for example "3:5", so a cell that has been moved still names
        // the place it started from.
        for (int c = 1; c <= cols; ++c)
            cells.append(QStringLiteral("%1:%2").arg(c).arg(r));
        grid.setRowTexts(r, cells);
    }
    return grid;
}

// The order of the members matters. The model needs the workspace and the slot; the complaints
// handler comes before the tester, so it already catches what the tester reports while being
// constructed and is removed only after the tester is gone.
struct ModelFixture {
    Workspace ws;
    int slot = ws.createBlankSheet();
    SheetTableModel model{ws, slot};
    TesterComplaints complaints;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Warning};

    // Every cell the model shows is the table's, and the counts are the table's.
    void expectModelIsTheTable(const std::string& context) {
        const Grid& grid = ws.sheet(slot).grid();
        // A failed ASSERT leaves only this method, and the calling test goes on. The counts are
        // compared first because the loops below run over the model's counts.
        ASSERT_EQ(model.rowCount(), grid.rowCount() - 1) << context;
        ASSERT_EQ(model.columnCount(), grid.colCount() - 1) << context;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                ASSERT_EQ(model.data(model.index(r, c), Qt::DisplayRole).toString(),
                          grid.cellAtColRow(c + 1, r + 1))
                    << context << " at " << c + 1 << "," << r + 1;
    }
};

enum class Heard {
    Data,
    RowsInserted,
    RowsRemoved,
    RowsMoved,
    ColumnsInserted,
    ColumnsRemoved,
    ColumnsMoved,
    Reset
};

// The extent and the edit are given separately and have to describe the same change, as the model
// learns of it from the extent.
struct EditCase {
    const char* name;
    TableExtent extent;
    std::function<void(Grid&)> edit;
    // Signals beyond these are tolerated, with one exception: a reset is checked on its own for
    // every case.
    QList<Heard> heard; // the signals the views must get, each at least once
};

} // namespace

TEST(SheetTableModel, EachEditExtentBecomesItsOwnSignalsAndTheModelStaysTheTable) {
    const EditCase cases[] = {
        {"one cell",
         TableExtent::cell(3, 5),
         [](Grid& g) { g.setCellAtColRow(3, 5, QStringLiteral("new")); },
         {Heard::Data}},
        {"a block",
         TableExtent::block(2, 3, 4, 8),
         [](Grid& g) {
             // The extent above reads left, top, right, bottom: columns 2 to 4 and rows 3 to 8,
             // the same cells as these loops write.
             for (int r = 3; r <= 8; ++r)
                 for (int c = 2; c <= 4; ++c)
                     g.setCellAtColRow(c, r, QStringLiteral("b"));
         },
         {Heard::Data}},
        {"a block written past the end",
         TableExtent::block(1, 39, 2, 45),
         [](Grid& g) {
             // 46 rows with row 0 make 45 data rows. The table had 40, so the model must insert
             // five rows before it can report data in row 45.
             g.setRowCount(46);
             g.setCellAtColRow(2, 45, QStringLiteral("far"));
         },
         {Heard::RowsInserted, Heard::Data}},
        {"a block of a table that shrank",
         TableExtent::block(1, 1, 10, 40),
         [](Grid& g) {
             // Five data columns and 19 data rows remain of 10 and 40, fewer than the extent
             // names, so the model has to cut the block down to what is left and report the
             // removals.
             g.resize(6, 20);
             g.setCellAtColRow(1, 1, QStringLiteral("small"));
         },
         {Heard::RowsRemoved, Heard::ColumnsRemoved, Heard::Data}},
        {"rows inserted inside",
         TableExtent::rowsInserted(5, 3),
         [](Grid& g) { g.insertRows(5, 3); },
         {Heard::RowsInserted}},
        {"a row added at the end",
         TableExtent::rowsInserted(41, 1),
         [](Grid& g) { g.insertRows(41, 1); },
         {Heard::RowsInserted}},
        {"rows removed inside",
         TableExtent::rowsRemoved(5, 3),
         [](Grid& g) { g.removeRows(5, 3); },
         {Heard::RowsRemoved}},
        {"the last row removed",
         TableExtent::rowsRemoved(40, 1),
         [](Grid& g) { g.removeRows(40, 1); },
         {Heard::RowsRemoved}},
        {"a row moved down",
         TableExtent::rowMoved(3, 9),
         [](Grid& g) { g.moveRow(3, 9); },
         {Heard::RowsMoved}},
        {"a row moved up", TableExtent::rowMoved(9, 3), [](Grid& g) { g.moveRow(9, 3); }, {Heard::RowsMoved}},
        {"a row moved one down",
         TableExtent::rowMoved(4, 5),
         [](Grid& g) { g.moveRow(4, 5); },
         {Heard::RowsMoved}},
        {"columns inserted",
         TableExtent::columnsInserted(2, 2),
         [](Grid& g) { g.insertColumns(2, 2); },
         {Heard::ColumnsInserted}},
        {"a column removed",
         TableExtent::columnsRemoved(3, 1),
         [](Grid& g) { g.removeColumns(3, 1); },
         {Heard::ColumnsRemoved}},
        {"a column moved right",
         TableExtent::columnMoved(2, 6),
         [](Grid& g) { g.moveColumn(2, 6); },
         {Heard::ColumnsMoved}},
        {"a column moved left",
         TableExtent::columnMoved(6, 2),
         [](Grid& g) { g.moveColumn(6, 2); },
         {Heard::ColumnsMoved}},
        {"a whole new table",
         TableExtent::wholeTable(),
         [](Grid& g) { g = filledTable(3, 7); },
         {Heard::Reset}},
    };
    // Each case gets its own fixture and starts from 10 columns and 40 rows; this is why row 41 in
    // the cases means the place just after the last row.
    for (const EditCase& c : cases) {
        ModelFixture f;
        putTable(f.ws, f.slot, filledTable(10, 40));
        QList<Heard> heard;
        // The parameter is `auto` because every signal has its own member pointer type. The
        // signal's arguments are ignored; only its kind is noted.
        const auto listen = [&](auto signal, Heard what) {
            QObject::connect(&f.model, signal, &f.model, [&heard, what] { heard.append(what); });
        };
        // Listening starts after the table was put in place, so the signals of the filling are not
        // counted.
        listen(&QAbstractItemModel::dataChanged, Heard::Data);
        listen(&QAbstractItemModel::rowsInserted, Heard::RowsInserted);
        listen(&QAbstractItemModel::rowsRemoved, Heard::RowsRemoved);
        listen(&QAbstractItemModel::rowsMoved, Heard::RowsMoved);
        listen(&QAbstractItemModel::columnsInserted, Heard::ColumnsInserted);
        listen(&QAbstractItemModel::columnsRemoved, Heard::ColumnsRemoved);
        listen(&QAbstractItemModel::columnsMoved, Heard::ColumnsMoved);
        listen(&QAbstractItemModel::modelReset, Heard::Reset);
        // The first cell, which no edit here moves, keeps its index: the view's current cell and
        // selection stay where they were.
        const QPersistentModelIndex kept = f.model.index(0, 0);

        // The cases' edits return nothing while editTable() wants a bool from its callback, hence
        // the wrapper.
        f.ws.editTable(f.slot, c.extent, [&c](Grid& g) {
            c.edit(g);
            return true;
        });

        f.expectModelIsTheTable(c.name);
        for (Heard h : c.heard)
            EXPECT_TRUE(heard.contains(h)) << c.name << ": signal " << int(h) << " missing";
        // The comparison works both ways: a whole new table must reset the model and no other edit
        // may, since a reset makes views drop their current cell and selection.
        EXPECT_EQ(heard.contains(Heard::Reset), c.extent.kind == TableExtent::Kind::WholeTable) << c.name;
        if (c.extent.kind != TableExtent::Kind::WholeTable) {
            EXPECT_TRUE(kept.isValid()) << c.name;
            EXPECT_EQ(kept.row(), 0) << c.name;
            EXPECT_EQ(kept.column(), 0) << c.name;
        }
    }
}

TEST(SheetTableModel, UndoAndGrowthGoThroughTheFrameWithoutAReset) {
    ModelFixture f;
    putTable(f.ws, f.slot, filledTable(5, 10));
    // The spy is created after the table is put in, so it counts only resets caused by the edit,
    // the undo and the growth.
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    // Ten rows become thirty, so the undo below has to take twenty rows away and not just change
    // texts.
    f.ws.editTable(f.slot, TableExtent::rowsInserted(3, 20), [](Grid& g) {
        g.insertRows(3, 20);
        return true;
    });
    ASSERT_TRUE(f.ws.restoreSnapshot(f.slot)); // back to ten rows
    f.expectModelIsTheTable("after undo");
    // Selecting the last row and column adds one of each, without undo and without a change to save.
    f.model.growForSelectedCell(5, 10);
    // The model is compared with the grid again, which shows that the growth happened in the table
    // itself and not only in the model's counts.
    f.expectModelIsTheTable("after growth");
    EXPECT_EQ(f.model.rowCount(), 11);
    EXPECT_EQ(f.model.columnCount(), 6);
    EXPECT_EQ(resets.count(), 0);
    // Nothing grows while the tab is busy: a run may be reading the table.
    BusyGuard run = f.ws.tryMarkBusy(f.slot);
    // After the first growth, cell (6, 11) is the last one again, the same position that made the
    // table grow before; only the busy tab holds it back now.
    f.model.growForSelectedCell(6, 11);
    EXPECT_EQ(f.model.rowCount(), 11);
}

namespace {

// The position Qt's moves name for a row or column taken from `from` to end at `to` (both 1-based).
int listDestination(int from, int to) {
    // Qt names the 0-based row before which the moved one is inserted, counted before the move.
    // Moving 5 to 6 takes index 4 and inserts before index 6, which is `to`; moving 6 to 5 takes
    // index 5 and inserts before index 4, which is `to - 1`.
    return to > from ? to : to - 1;
}

QStringList columnOf(const Grid& grid, int col) {
    QStringList out;
    for (int r = 1; r < grid.rowCount(); ++r)
        out.append(grid.cellAtColRow(col, r));
    return out;
}

QStringList headerRowOf(const Grid& grid) {
    QStringList out;
    for (int c = 1; c < grid.colCount(); ++c)
        out.append(grid.cellAtColRow(c, 1));
    return out;
}

} // namespace

TEST(SheetTableModel, RowMovesBothWaysNeighboursAndAcrossChunksMatchAPlainListModel) {
    constexpr int kRows = 2600; // three storage chunks of 1,024 rows
    // The moves run one after another on the same table and are not undone, so each starts from
    // the order the previous one left. The pairs around 1,024 and 2,048 step between neighbours at
    // the chunk borders, and the long ones pass over whole chunks.
    const QList<QPair<int, int>> moves = {
        {5, 6},     {6, 5},     {1, 2},     {2, 1},     {1023, 1024}, {1024, 1023}, {1024, 1025},
        {10, 2000}, {2000, 10}, {1, kRows}, {kRows, 1}, {2048, 2049}, {700, 701},   {kRows - 1, kRows}};
    ModelFixture f;
    putTable(f.ws, f.slot, filledTable(2, kRows));
    // The plain list starts with the texts of column 1 and gets the same moves, so it gives the
    // expected order without using any grid code.
    QStringListModel list(columnOf(f.ws.sheet(f.slot).grid(), 1));
    for (const auto& [from, to] : moves) {
        const std::string context = std::to_string(from) + " -> " + std::to_string(to);
        // Every 37th row's index must follow its row, as the view's current cell and selection do.
        QList<QPair<QPersistentModelIndex, QString>> followed;
        // The indexes are taken anew for every move, together with the text each shows at that
        // moment; after the move the same index must still show that text.
        for (int r = 0; r < kRows; r += 37)
            followed.append(
                {QPersistentModelIndex(f.model.index(r, 0)), f.model.index(r, 0).data().toString()});
        // The moved row itself is rarely one of every 37th, so it is added by hand, in the second
        // column.
        followed.append({QPersistentModelIndex(f.model.index(from - 1, 1)),
                         f.model.index(from - 1, 1).data().toString()});

        f.ws.editTable(f.slot, TableExtent::rowMoved(from, to), [from, to](Grid& g) {
            g.moveRow(from, to);
            return true;
        });
        // moveRows() returns false when it refuses a move, and then the list would be no measure
        // for the grid.
        ASSERT_TRUE(list.moveRows({}, from - 1, 1, {}, listDestination(from, to))) << context;

        ASSERT_EQ(columnOf(f.ws.sheet(f.slot).grid(), 1), list.stringList()) << context;
        for (const auto& [index, text] : followed)
            ASSERT_EQ(index.data().toString(), text) << context << " row " << index.row();
        // Cutting "1:" off the list's text leaves the row's original number, and "2:" before it
        // gives the text of that row's second column. After moving 5 to 6 on the fresh table both
        // cells of row 6 must come from row 5: "1:5" and "2:5".
        EXPECT_EQ(f.model.index(to - 1, 1).data().toString(),
                  QStringLiteral("2:") + list.stringList()[to - 1].mid(2))
            << context;
    }
    f.expectModelIsTheTable("after the moves");
}

TEST(SheetTableModel, ColumnMovesBothWaysAndOntoNeighboursMatchAPlainListModel) {
    constexpr int kCols = 40;
    const QList<QPair<int, int>> moves = {
        {5, 6}, {6, 5}, {1, 2}, {2, 1}, {3, 30}, {30, 3}, {1, kCols}, {kCols, 1}, {kCols - 1, kCols}};
    ModelFixture f;
    putTable(f.ws, f.slot, filledTable(kCols, 1200)); // the rows span two storage chunks
    // The header texts are laid out as list rows, so a column move can be repeated with the same
    // moveRows() and the same destination rule as a row move.
    QStringListModel list(headerRowOf(f.ws.sheet(f.slot).grid()));
    for (const auto& [from, to] : moves) {
        const std::string context = std::to_string(from) + " -> " + std::to_string(to);
        // Index row 1100 lies in the second storage chunk while the header row lies in the first,
        // so a move that reached only one of the chunks would show up here or in the header
        // comparison.
        const QPersistentModelIndex current(f.model.index(1100, from - 1));
        const QString currentText = current.data().toString();

        f.ws.editTable(f.slot, TableExtent::columnMoved(from, to), [from, to](Grid& g) {
            g.moveColumn(from, to);
            return true;
        });
        ASSERT_TRUE(list.moveRows({}, from - 1, 1, {}, listDestination(from, to))) << context;

        ASSERT_EQ(headerRowOf(f.ws.sheet(f.slot).grid()), list.stringList()) << context;
        // The persistent index has to travel with its column: after a move from 3 to 30 it stands
        // at index 29 and still shows the text it had.
        EXPECT_EQ(current.column(), to - 1) << context;
        EXPECT_EQ(current.data().toString(), currentText) << context;
    }
    f.expectModelIsTheTable("after the moves");
}
