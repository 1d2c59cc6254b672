// The grid of a tab holding 1,000,000 product rows on the offscreen platform: a synchronous repaint of
// the visible part scrolled to the middle and to the end, a scroll step and a jump with their repaint,
// selecting a cell (the editor loads it), and dragging a row number. The rows are realistic product rows (a
// Russian title, an HTML description with line breaks, prices, image lists), a few thousand distinct ones
// repeated, so the table costs little memory while every painted cell is decoded as usual.
#include "app/grid_view_state.h"
#include "app/ui/grid_header_view.h"
#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using namespace gridora::app;
using gridora::app::ui::SheetPage;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kDistinctRows = 4000;

GridRow productRow(int i) {
    const QString n = QString::number(i);
    QStringList cells;
    cells << n << QStringLiteral("SKU-%1-ЧР").arg(i * 7919 % 1000003)
          << QStringLiteral("Чайник электрический Полярис PWK %1 стеклянный, 1,7 л, подсветка").arg(i % 977)
          << QStringLiteral("Бытовая техника/Кухня/Чайники")
          << QString::number(990 + i % 5000) + QStringLiteral(",00") << QString::number(i % 40)
          << QStringLiteral("<p>Стеклянный корпус с подсветкой; \"умный\" нагрев.</p>\r\n<ul><li>Мощность: "
                            "2200 Вт</li><li>Объём: 1,7 л</li></ul>\r\n")
                 .repeated(6)
          << QStringLiteral("https://img.example.ru/%1/1.jpg,https://img.example.ru/%1/2.jpg").arg(i);
    for (int c = cells.size(); c < 20; ++c)
        cells << QStringLiteral("Свойство %1: значение %2").arg(c).arg(i % 13);
    return GridRow::fromTexts(cells);
}

struct MillionRowTab {
    Workspace workspace;
    GridViewState state;
    int slot = workspace.createBlankSheet();
    std::unique_ptr<SheetPage> page;

    MillionRowTab() {
        QList<GridRow> distinct;
        for (int i = 0; i < kDistinctRows; ++i)
            distinct.append(productRow(i));
        workspace.editTable(
            slot, TableExtent::wholeTable(),
            [&distinct](Grid& grid) {
                grid.resize(21, kRows + 1);
                for (int r = 1; r <= kRows; ++r)
                    grid.setRow(r, distinct[r % kDistinctRows]);
                return false;
            },
            SnapshotPolicy::Keep);
        // Colour marks, highlighted and marked rows all over the table, as after a busy day.
        QList<int> highlighted;
        workspace.editColours(slot, [&highlighted](ColourMarks& marks) {
            for (int r = 2; r <= kRows; r += 97) {
                marks.setCode(r, 1 + r % 20, 1 + r % 7);
                highlighted.append(r + 3);
            }
            return true;
        });
        state.highlightRows(highlighted);
        state.setDrawSelectedRows(true);
        state.rowMarks(slot).setRange(1, kRows, false);
        for (int r = 5; r <= kRows; r += 11)
            state.rowMarks(slot).toggle(r);
        page = std::make_unique<SheetPage>(workspace, slot, state);
        page->resize(1600, 1000);
        page->show();
        QCoreApplication::processEvents();
    }
    ui::GridView* view() { return page->view(); }
    void scrollToRow(int row) {
        view()->verticalScrollBar()->setValue(row - 1);
        QCoreApplication::processEvents();
    }
};

// Made on first use and dropped before the application goes.
std::unique_ptr<MillionRowTab> theTab;
MillionRowTab& tab() {
    if (!theTab)
        theTab = std::make_unique<MillionRowTab>();
    return *theTab;
}

void BM_RepaintAt(benchmark::State& state, double where) {
    MillionRowTab& t = tab();
    t.scrollToRow(std::max(1, int(kRows * where) - 30));
    t.view()->selectGridCell(3, int(kRows * where) - 10);
    for (auto _ : state)
        t.view()->repaintNow();
    state.counters["visible_rows"] = t.view()->gridViewport().visibleRows;
}

void BM_ScrollStepAndRepaint(benchmark::State& state) {
    MillionRowTab& t = tab();
    t.scrollToRow(kRows / 2);
    int step = 0;
    for (auto _ : state) {
        t.view()->verticalScrollBar()->setValue(kRows / 2 + (++step % 200));
        t.view()->repaintNow();
    }
}

// The first frame after a jump to a place never shown before: every visible cell is laid out anew.
void BM_JumpAndRepaint(benchmark::State& state) {
    MillionRowTab& t = tab();
    quint32 seed = 12345;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        t.view()->verticalScrollBar()->setValue(int(seed % (kRows - 100)));
        t.view()->repaintNow();
    }
}

void BM_SelectCellAndRepaint(benchmark::State& state) {
    MillionRowTab& t = tab();
    t.scrollToRow(kRows / 2);
    int step = 0;
    for (auto _ : state) {
        ++step;
        t.view()->selectGridCell(1 + step % 7, kRows / 2 + 2 + step % 20);
        t.view()->repaintNow();
    }
}

// A row number dragged three rows up, in the middle of the table: the undo snapshot, the data move and
// the repaint.
void BM_DragRowAndRepaint(benchmark::State& state) {
    MillionRowTab& t = tab();
    t.scrollToRow(kRows / 2);
    const int from = t.view()->rowNumbers()->visualIndex(kRows / 2 + 10);
    for (auto _ : state) {
        t.view()->rowNumbers()->moveSection(from, from - 3);
        t.view()->repaintNow();
    }
}

void BM_SelectCellOnly(benchmark::State& state) {
    MillionRowTab& t = tab();
    t.scrollToRow(kRows / 2);
    int step = 0;
    for (auto _ : state) {
        ++step;
        t.view()->selectGridCell(1 + step % 7, kRows / 2 + 2 + step % 20);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_RepaintAt, middle, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintAt, end, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectCellAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragRowAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectCellOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theTab.reset();
    return 0;
}
