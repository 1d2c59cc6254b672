#include "app/workspace.h"
#include "workspace_fixture.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace gridora::app;

TEST(Workspace, NewSlotIsBlankUnmodifiedAliveAndActive) {
    Workspace ws;
    QSignalSpy created(&ws, &Workspace::sheetCreated);
    const int a = ws.createBlankSheet();
    const int b = ws.createBlankSheet();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(created.count(), 2);
    EXPECT_EQ(ws.activeIndex(), b);
    const Sheet& s = ws.sheet(b);
    EXPECT_TRUE(s.path().isEmpty());
    EXPECT_FALSE(s.modified());
    EXPECT_TRUE(s.blank());
    EXPECT_FALSE(s.undoAvailable());
    EXPECT_TRUE(s.alive());
    EXPECT_FALSE(s.hasColours());
    EXPECT_EQ(s.grid().colCount(), 33);
    EXPECT_EQ(s.grid().rowCount(), 33);
}

TEST(Workspace, ClosedSlotsStayAndAreNeverReused) {
    Workspace ws;
    ws.createBlankSheet();
    const int b = ws.createBlankSheet();
    ws.createBlankSheet();
    ws.setPath(b, QStringLiteral("/data/b.csv"));
    ws.closeSheet(b);
    EXPECT_EQ(ws.slotCount(), 3);
    EXPECT_FALSE(ws.isAlive(b));
    EXPECT_EQ(ws.sheet(b).path(), QStringLiteral("/data/b.csv")); // the record stays
    EXPECT_EQ(ws.createBlankSheet(), 3);

    ws.setActiveIndex(b); // a dead slot cannot become active
    EXPECT_EQ(ws.activeIndex(), 3);
    EXPECT_FALSE(editCells(ws, b, [](Grid&) { FAIL() << "edited a closed tab"; }));
}

TEST(Workspace, FirstChangeMarksModifiedAndNotBlankOnce) {
    Workspace ws;
    const int s = ws.createBlankSheet();
    QSignalSpy modified(&ws, &Workspace::modifiedChanged);
    ws.markModified();
    ws.markModified();
    EXPECT_TRUE(ws.sheet(s).modified());
    EXPECT_FALSE(ws.sheet(s).blank());
    EXPECT_EQ(modified.count(), 1);
}

TEST(Workspace, EditTableSnapshotsEditsAndMarks) {
    Workspace ws;
    const int s = ws.createBlankSheet();
    QSignalSpy before(&ws, &Workspace::tableAboutToChange);
    QSignalSpy after(&ws, &Workspace::tableChanged);
    ASSERT_TRUE(editCells(ws, s, [](Grid& g) { g.setCellAtColRow(2, 2, QStringLiteral("v")); }));
    EXPECT_EQ(ws.sheet(s).grid().cellAtColRow(2, 2), QStringLiteral("v"));
    EXPECT_EQ(ws.sheet(s).undoGrid().cellAtColRow(2, 2), QString());
    EXPECT_TRUE(ws.sheet(s).undoAvailable());
    EXPECT_TRUE(ws.sheet(s).modified());
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
}

TEST(Workspace, EditTableSaysWhatChangesAndMarksOnlyRealChanges) {
    Workspace ws;
    const int s = ws.createBlankSheet();
    QSignalSpy before(&ws, &Workspace::tableAboutToChange);
    QSignalSpy after(&ws, &Workspace::tableChanged);
    const quint64 start = ws.revision(s);
    // An edit that changed nothing still counts as an edit for the views and the revision, but leaves the
    // tab unmodified.
    EXPECT_FALSE(ws.editTable(s, TableExtent::cell(2, 3), [](Grid&) { return false; }));
    EXPECT_FALSE(ws.sheet(s).modified());
    EXPECT_GT(ws.revision(s), start);
    ASSERT_EQ(after.count(), 1);
    const auto extent = after.last().at(1).value<TableExtent>();
    EXPECT_EQ(extent.kind, TableExtent::Kind::Cell);
    EXPECT_EQ(extent.firstCol, 2);
    EXPECT_EQ(extent.firstRow, 3);
    EXPECT_EQ(before.count(), 1);

    // Keep leaves the snapshot the run took at its start.
    ws.editTable(s, TableExtent::cell(1, 1),
                 [](Grid& g) { return g.setCellAtColRow(1, 1, QStringLiteral("x")); });
    ws.editTable(
        s, TableExtent::cell(1, 1), [](Grid& g) { return g.setCellAtColRow(1, 1, QStringLiteral("y")); },
        SnapshotPolicy::Keep);
    EXPECT_EQ(ws.sheet(s).undoGrid().cellAtColRow(1, 1), QString()); // as before "x", not before "y"
    EXPECT_TRUE(ws.sheet(s).modified());
}

TEST(Workspace, AnEditThatThrowsStillEndsItsAnnouncementAndCountsAsAChange) {
    Workspace ws;
    const int s = ws.createBlankSheet();
    QSignalSpy after(&ws, &Workspace::tableChanged);
    EXPECT_THROW(ws.editTable(s, TableExtent::block(1, 1, 2, 2),
                              [](Grid& g) -> bool {
                                  g.setCellAtColRow(1, 1, QStringLiteral("half"));
                                  throw std::runtime_error("broken");
                              }),
                 std::runtime_error);
    EXPECT_EQ(after.count(), 1);
    EXPECT_TRUE(ws.sheet(s).modified());
}

TEST(BusyGuard, OneHolderPerSlotUntilItGoes) {
    Workspace ws;
    const int a = ws.createBlankSheet();
    const int b = ws.createBlankSheet();
    QSignalSpy busy(&ws, &Workspace::busyChanged);
    {
        BusyGuard guard = ws.tryMarkBusy(a);
        ASSERT_TRUE(guard);
        EXPECT_EQ(guard.slot(), a);
        EXPECT_TRUE(ws.isBusy(a));
        EXPECT_FALSE(ws.isBusy(b));
        EXPECT_TRUE(ws.anyBusy());
        EXPECT_FALSE(ws.tryMarkBusy(a));     // a second long operation on the same tab is refused
        BusyGuard other = ws.tryMarkBusy(b); // other tabs go on
        EXPECT_TRUE(other);
        BusyGuard moved = std::move(guard);
        EXPECT_FALSE(guard);
        EXPECT_TRUE(ws.isBusy(a));
        EXPECT_FALSE(ws.closeSheet(a)); // a busy tab is not closed
        EXPECT_TRUE(ws.isAlive(a));
    }
    EXPECT_FALSE(ws.anyBusy());
    ASSERT_EQ(busy.count(), 4);
    EXPECT_EQ(busy.at(0), (QList<QVariant>{a, true}));
    EXPECT_EQ(busy.at(1), (QList<QVariant>{b, true}));
    EXPECT_FALSE(busy.at(2).at(1).toBool());
    EXPECT_FALSE(busy.at(3).at(1).toBool());
    EXPECT_TRUE(ws.tryMarkBusy(a));
    ws.closeSheet(a);
    EXPECT_FALSE(ws.tryMarkBusy(a)); // a dead slot cannot be held
}

TEST(BusyGuard, InterruptedByAStopRequestOrAnEditOfSomeoneElseButNotByItsOwn) {
    Workspace ws;
    const int s = ws.createBlankSheet();
    BusyGuard guard = ws.tryMarkBusy(s);
    const auto write = [](const QString& text) {
        return [text](Grid& g) { return g.setCellAtColRow(1, 2, text); };
    };
    EXPECT_TRUE(guard.editTable(TableExtent::cell(1, 2), write(QStringLiteral("own")), SnapshotPolicy::Take));
    EXPECT_FALSE(guard.interrupted());

    ws.editTable(s, TableExtent::cell(1, 2), write(QStringLiteral("other")));
    EXPECT_TRUE(guard.tableChangedElsewhere());
    EXPECT_TRUE(guard.interrupted());
    guard.acceptRevision();
    EXPECT_FALSE(guard.interrupted());

    ws.requestStopAll();
    EXPECT_TRUE(ws.stopRequested(s));
    EXPECT_TRUE(guard.interrupted());
    EXPECT_FALSE(guard.tableChangedElsewhere());
    guard.release();
    EXPECT_FALSE(ws.stopRequested(s)); // the next run starts afresh
    EXPECT_FALSE(ws.isBusy(s));

    // The progress a long loop is given stops with the guard.
    BusyGuard again = ws.tryMarkBusy(s);
    NullProgress inner;
    GuardedProgress progress(inner, again);
    EXPECT_FALSE(progress.stopped());
    ws.requestStop(s);
    EXPECT_TRUE(progress.stopped());
}

TEST(Workspace, RecordChangesComeFromTheWorkspaceWithTheirSignals) {
    Workspace ws;
    const int s = ws.createBlankSheet();
    QSignalSpy record(&ws, &Workspace::recordChanged);
    QSignalSpy modified(&ws, &Workspace::modifiedChanged);

    ColourMarks marks;
    marks.setCode(2, 1, 3);
    editCells(ws, s, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("x")); });
    ws.markLoaded(s, QStringLiteral("/data/a.grdp"), &marks);
    EXPECT_EQ(ws.sheet(s).path(), QStringLiteral("/data/a.grdp"));
    EXPECT_FALSE(ws.sheet(s).modified());
    EXPECT_FALSE(ws.sheet(s).blank());
    EXPECT_TRUE(ws.sheet(s).hasColours());
    EXPECT_EQ(ws.sheet(s).colours().code(2, 1), 3);
    EXPECT_EQ(modified.count(), 2); // on with the edit, off with the load
    EXPECT_EQ(record.count(), 1);

    // A save of an older revision binds the file but keeps the later change unsaved.
    const quint64 written = ws.revision(s);
    editCells(ws, s, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("later")); });
    ws.markSaved(s, QStringLiteral("/data/b.csv"), written);
    EXPECT_EQ(ws.sheet(s).path(), QStringLiteral("/data/b.csv"));
    EXPECT_TRUE(ws.sheet(s).modified());
    ws.markSaved(s, QStringLiteral("/data/b.csv"), ws.revision(s));
    EXPECT_FALSE(ws.sheet(s).modified());
    EXPECT_EQ(record.count(), 3);
}

TEST(Workspace, APartlyLoadedTableIsMarkedUntilTheTabIsBoundToAFile) {
    using Bind = std::function<void(Workspace&, int)>;
    const std::pair<const char*, Bind> bindings[] = {
        {"load", [](Workspace& ws, int s) { ws.markLoaded(s, QStringLiteral("/data/full.csv")); }},
        {"save",
         [](Workspace& ws, int s) { ws.markSaved(s, QStringLiteral("/data/full.csv"), ws.revision(s)); }},
        {"rename", [](Workspace& ws, int s) { ws.setPath(s, QStringLiteral("/data/full.csv")); }},
    };
    for (const auto& [name, bind] : bindings) {
        Workspace ws;
        const int s = ws.createBlankSheet();
        editCells(ws, s, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("x")); });
        QSignalSpy record(&ws, &Workspace::recordChanged);
        ws.markPartlyLoaded(s, QStringLiteral("/data/big.csv"));
        EXPECT_EQ(ws.sheet(s).partOfFile(), QStringLiteral("/data/big.csv")) << name;
        EXPECT_TRUE(ws.sheet(s).path().isEmpty()) << name;
        EXPECT_FALSE(ws.sheet(s).modified()) << name;
        EXPECT_FALSE(ws.sheet(s).blank()) << name;
        EXPECT_GE(record.count(), 1) << name;
        // Renaming to nothing keeps the mark; being bound to a file ends it.
        ws.setPath(s, QString());
        EXPECT_EQ(ws.sheet(s).partOfFile(), QStringLiteral("/data/big.csv")) << name;
        bind(ws, s);
        EXPECT_TRUE(ws.sheet(s).partOfFile().isEmpty()) << name;
    }
}

namespace {

// A tab holding "a" in R2C1, bound to a file and unmodified, with no undo step.
int loadedTab(Workspace& ws) {
    const int s = ws.createBlankSheet();
    putCells(ws, s, [](Grid& g) { g.setCellAtColRow(1, 2, QStringLiteral("a")); });
    ws.markLoaded(s, QStringLiteral("/data/a.csv"));
    return s;
}

TableEdit writeCell(int col, int row, const QString& text) {
    return [=](Grid& g) { return g.setCellAtColRow(col, row, text); };
}

// A click on the row after the fixture's two grows the table by one empty row, as the grid does; it changes
// no cell.
void growByClick(Workspace& ws, int s) {
    ws.editTable(
        s, TableExtent::rowsInserted(3, 1),
        [](Grid& g) {
            g.setRowCount(g.rowCount() + 1);
            return false;
        },
        SnapshotPolicy::Keep);
}

// A run as the tools make one: the guard, the snapshot at its start, its batches kept under it.
void run(Workspace& ws, int s, const std::vector<TableEdit>& batches) {
    BusyGuard guard = ws.tryMarkBusy(s);
    ASSERT_TRUE(guard);
    ws.takeSnapshot(s);
    for (const TableEdit& batch : batches)
        guard.editTable(TableExtent::cell(1, 2), batch, SnapshotPolicy::Keep);
}

} // namespace

// A run that changes nothing on a tab without an undo step leaves it without one: Undo must not put back
// an empty table in its place.
TEST(WorkspaceUndo, ANoOpRunOnATabWithoutUndoLeavesNoUndo) {
    Workspace ws;
    const int s = loadedTab(ws);
    ASSERT_FALSE(ws.sheet(s).undoAvailable());
    run(ws, s, {writeCell(1, 2, QStringLiteral("a")), [](Grid&) { return false; }});
    EXPECT_FALSE(ws.sheet(s).undoAvailable());
    EXPECT_FALSE(ws.sheet(s).modified());
    EXPECT_FALSE(ws.restoreSnapshot(s));
    EXPECT_EQ(ws.sheet(s).grid().cellAtColRow(1, 2), QStringLiteral("a"));
}

// A run lets the undo step before it go at its first change, not at its end: from then on the table as
// the earlier step had it is no longer held. A run that changes a cell and changes it back therefore ends
// with its own snapshot (the table itself), while a run that never changed one gets the earlier step back.
TEST(WorkspaceUndo, ARunLetsTheEarlierStepGoAtItsFirstChange) {
    const struct {
        const char* name;
        std::vector<TableEdit> batches;
        bool earlierStepKept;
    } cases[] = {
        {"changes nothing", {writeCell(1, 2, QStringLiteral("b")), [](Grid&) { return false; }}, true},
        {"changes and changes back",
         {writeCell(1, 2, QStringLiteral("c")), writeCell(1, 2, QStringLiteral("b"))},
         false},
    };
    for (const auto& c : cases) {
        Workspace ws;
        const int s = loadedTab(ws);
        run(ws, s, {writeCell(1, 2, QStringLiteral("b"))}); // the earlier step: "a"
        ASSERT_TRUE(ws.sheet(s).modified());
        run(ws, s, c.batches);
        EXPECT_EQ(ws.sheet(s).grid().cellAtColRow(1, 2), QStringLiteral("b")) << c.name;
        EXPECT_TRUE(ws.sheet(s).undoAvailable()) << c.name;
        EXPECT_EQ(ws.sheet(s).undoGrid().cellAtColRow(1, 2), c.earlierStepKept ? "a" : "b") << c.name;
    }
}

// A run that works its result out before writing it says so, and the earlier step goes then; a run that
// said so and then wrote nothing after all (it broke off) keeps its own snapshot.
TEST(WorkspaceUndo, ARunSureToChangeTheTableLetsTheEarlierStepGoWhenItSaysSo) {
    Workspace ws;
    const int s = loadedTab(ws);
    run(ws, s, {writeCell(1, 2, QStringLiteral("b"))});
    {
        BusyGuard guard = ws.tryMarkBusy(s);
        ws.takeSnapshot(s);
        guard.releaseEarlierUndo();
    }
    EXPECT_EQ(ws.sheet(s).undoGrid().cellAtColRow(1, 2), QStringLiteral("b"));
}

// Edits outside a run from one snapshot to the next are one step (the keystrokes typed into a cell): typed
// and taken back, or a paste of the text a cell already holds, they leave the undo step and the record as
// they were, whether the tab was modified before or not.
TEST(WorkspaceUndo, AnEditTakenBackKeepsTheUndoStepAndTheRecord) {
    const struct {
        const char* name;
        std::vector<QString> typed; // the first takes the snapshot, the others follow it
    } edits[] = {
        {"typed and taken back",
         {QStringLiteral("ba"), QStringLiteral("bab"), QStringLiteral("ba"), QStringLiteral("b")}},
        {"the same text pasted", {QStringLiteral("b")}},
    };
    for (const auto& e : edits) {
        for (const bool savedAfterRun : {false, true}) {
            Workspace ws;
            const int s = loadedTab(ws);
            run(ws, s, {writeCell(1, 2, QStringLiteral("b"))});
            if (savedAfterRun)
                markUnmodified(ws, s);
            for (int i = 0; i < int(e.typed.size()); ++i)
                ws.editTable(s, TableExtent::cell(1, 2), writeCell(1, 2, e.typed[size_t(i)]),
                             i == 0 ? SnapshotPolicy::Take : SnapshotPolicy::Keep);
            // The user moves on: the next cell's row grows the table, as the grid does on a click.
            growByClick(ws, s);
            EXPECT_EQ(ws.sheet(s).modified(), !savedAfterRun) << e.name;
            EXPECT_TRUE(ws.sheet(s).undoAvailable()) << e.name;
            ASSERT_TRUE(ws.restoreSnapshot(s)) << e.name;
            EXPECT_EQ(ws.sheet(s).grid().cellAtColRow(1, 2), QStringLiteral("a")) << e.name << savedAfterRun;
        }
    }
}

// Typing that changes the cell marks the tab at once (closing the program must ask), and the step it
// holds stays the typing's once the typing is done, whatever came before.
TEST(WorkspaceUndo, AnEditThatChangesACellIsItsOwnStepAndMarksTheTabAtOnce) {
    Workspace ws;
    const int s = loadedTab(ws);
    run(ws, s, {writeCell(1, 2, QStringLiteral("b"))});
    markUnmodified(ws, s);
    ws.editTable(s, TableExtent::cell(1, 2), writeCell(1, 2, QStringLiteral("bx")));
    EXPECT_TRUE(ws.sheet(s).modified());
    ws.editTable(s, TableExtent::cell(1, 2), writeCell(1, 2, QStringLiteral("b")), SnapshotPolicy::Keep);
    EXPECT_FALSE(ws.sheet(s).modified()); // taken back before the step ended
    ws.editTable(s, TableExtent::cell(1, 2), writeCell(1, 2, QStringLiteral("by")), SnapshotPolicy::Keep);
    EXPECT_TRUE(ws.sheet(s).modified());
    // A save ends the step: what was saved is the table the record says unmodified.
    markUnmodified(ws, s);
    ws.editTable(s, TableExtent::cell(1, 2), writeCell(1, 2, QStringLiteral("b")), SnapshotPolicy::Keep);
    EXPECT_TRUE(ws.sheet(s).modified());
    ASSERT_TRUE(ws.restoreSnapshot(s));
    EXPECT_EQ(ws.sheet(s).grid().cellAtColRow(1, 2), QStringLiteral("b"));
}

// Every sequence of four of the edits a user can make (typing into a cell and taking it back, another
// cell, the grid growing under a click, runs that change a cell, none or one and back, a save, Undo, an
// edit that breaks off): Undo only ever brings back a table the tab really held, and a tab not marked
// modified holds the table last saved.
TEST(WorkspaceUndo, NoSequenceOfEditsUndoesToATableNeverHeldOrLeavesAChangeUnmarked) {
    enum Op {
        Type,
        TypeMore,
        TypeBack,
        OtherCell,
        Grow,
        RunChanges,
        RunNoOp,
        RunChangesBack,
        Save,
        Undo,
        Throws,
        OpCount
    };
    const char* names[] = {"type",      "type more",    "type back", "other cell", "grow",  "run",
                           "no-op run", "run and back", "save",      "undo",       "throws"};
    constexpr int kLength = 4;
    int total = 1;
    for (int i = 0; i < kLength; ++i)
        total *= OpCount;
    for (int code = 0; code < total; ++code) {
        Workspace ws;
        const int s = loadedTab(ws);
        Grid saved = ws.sheet(s).grid();
        std::vector<Grid> held{saved};
        QString cellAtTake = QStringLiteral("a");
        QString sequence;
        int counter = 0;
        const auto fresh = [&counter] { return QStringLiteral("v%1").arg(++counter); };
        for (int i = 0, rest = code; i < kLength; ++i, rest /= OpCount) {
            const Op op = Op(rest % OpCount);
            sequence += QString::fromLatin1(names[op]) + QStringLiteral(", ");
            const QString now = ws.sheet(s).grid().cellAtColRow(1, 2);
            switch (op) {
            case Type:
                cellAtTake = now;
                ws.editTable(s, TableExtent::cell(1, 2), writeCell(1, 2, fresh()));
                break;
            case TypeMore:
                ws.editTable(s, TableExtent::cell(1, 2), writeCell(1, 2, fresh()), SnapshotPolicy::Keep);
                break;
            case TypeBack:
                ws.editTable(s, TableExtent::cell(1, 2), writeCell(1, 2, cellAtTake), SnapshotPolicy::Keep);
                break;
            case OtherCell:
                ws.editTable(s, TableExtent::cell(2, 2), writeCell(2, 2, fresh()));
                break;
            case Grow:
                growByClick(ws, s);
                break;
            case RunChanges:
                run(ws, s, {writeCell(1, 2, fresh())});
                break;
            case RunNoOp:
                run(ws, s, {writeCell(1, 2, now)});
                break;
            case RunChangesBack:
                run(ws, s, {writeCell(1, 2, fresh()), writeCell(1, 2, now)});
                break;
            case Save:
                ws.markSaved(s, QStringLiteral("/data/a.csv"), ws.revision(s));
                saved = ws.sheet(s).grid();
                break;
            case Undo:
                ws.restoreSnapshot(s);
                break;
            case Throws:
                try {
                    ws.editTable(s, TableExtent::cell(1, 2),
                                 [](Grid&) -> bool { throw std::runtime_error("x"); });
                } catch (const std::runtime_error&) {
                }
                break;
            case OpCount:
                break;
            }
            held.push_back(ws.sheet(s).grid());
            if (!ws.sheet(s).modified()) {
                EXPECT_TRUE(ws.sheet(s).grid().sameCells(saved)) << qPrintable(sequence);
            }
            if (ws.sheet(s).undoAvailable()) {
                EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](const Grid& g) {
                    return g.sameCells(ws.sheet(s).undoGrid());
                })) << qPrintable(sequence);
            }
        }
    }
}
