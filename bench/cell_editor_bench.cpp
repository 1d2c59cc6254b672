// A tab whose cell holds a 50 MB HTML text, on the offscreen platform: selecting that cell (the cell
// editor shows it and the grid repaints) and leaving it for an ordinary cell. For comparison, the same text
// put whole into an editor as it is set up for cells, which is what selecting the cell did before the
// editor showed a preview of such texts.
#include "app/grid_view_state.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

using namespace gridora::app;
using gridora::app::ui::SheetPage;

namespace {

QString fiftyMegabyteText() {
    const QString piece =
        QStringLiteral("<p>Стеклянный корпус с подсветкой; \"умный\" нагрев, 2200 Вт, 1,7 л.</p>\r\n");
    const qsizetype pieceBytes = piece.toUtf8().size();
    return piece.repeated(50 * 1024 * 1024 / pieceBytes);
}

struct HugeCellTab {
    Workspace workspace;
    GridViewState state;
    int slot = workspace.createBlankSheet();
    std::unique_ptr<SheetPage> page;
    qsizetype hugeBytes = 0;

    HugeCellTab() {
        const QString huge = fiftyMegabyteText();
        hugeBytes = huge.toUtf8().size();
        workspace.editTable(slot, TableExtent::wholeTable(), [&huge](Grid& grid) {
            grid.setCellAtColRow(3, 2, huge);
            grid.setCellAtColRow(2, 2, QStringLiteral("Чайник"));
            return true;
        });
        page = std::make_unique<SheetPage>(workspace, slot, state);
        page->resize(1600, 1000);
        page->show();
        QCoreApplication::processEvents();
    }
    void select(int col) {
        page->view()->selectGridCell(col, 2);
        page->view()->repaintNow();
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<HugeCellTab> theTab;
HugeCellTab& tab() {
    if (!theTab)
        theTab = std::make_unique<HugeCellTab>();
    return *theTab;
}

void BM_ShowHugeCell(benchmark::State& state) {
    HugeCellTab& t = tab();
    for (auto _ : state) {
        state.PauseTiming();
        t.select(2);
        state.ResumeTiming();
        t.select(3);
    }
    state.counters["cell_MB"] = double(t.hugeBytes) / (1024 * 1024);
}

void BM_LeaveHugeCell(benchmark::State& state) {
    HugeCellTab& t = tab();
    for (auto _ : state) {
        state.PauseTiming();
        t.select(3);
        state.ResumeTiming();
        t.select(2);
    }
}

// The whole text in an editor set up for cells, and then replaced by a short one.
void BM_WholeTextInEditor(benchmark::State& state) {
    const QString huge = fiftyMegabyteText();
    std::unique_ptr<QsciScintilla> editor(gridora::app::ui::createCellEditor(nullptr));
    editor->setEnabled(true);
    editor->resize(1600, 200);
    editor->show();
    for (auto _ : state) {
        editor->setText(huge);
        editor->repaint();
        QCoreApplication::processEvents();
        editor->setText(QStringLiteral("Чайник"));
        editor->repaint();
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_ShowHugeCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaveHugeCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeTextInEditor)->Unit(benchmark::kMillisecond)->Iterations(1);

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
