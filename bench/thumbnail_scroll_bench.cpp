// Scrolling a 100,000-row product table whose image column shows a thumbnail in every row, on the offscreen
// platform: a scroll step and a jump with their repaint, reported as frames per second. The thumbnails
// are 150 pixels high (the rows too, set through the header's default size), a few hundred distinct ones
// spread over the rows, as the thumbnails window leaves them.
#include "app/grid_view_state.h"
#include "app/ui/cell_pictures.h"
#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using namespace gridora::app;
using gridora::app::ui::CellPictures;
using gridora::app::ui::SheetPage;

namespace {

// Counts the title row too: rows 1 to kRows are filled, and pictures go to rows 2 to kRows, 99,999
// of them.
constexpr int kRows = 100'000;
// Has to match the place of the link cell in the rows built below: two cells, five filler cells,
// then the links as the eighth.
constexpr int kImageColumn = 8;
constexpr int kThumbnailHeight = 150;
constexpr int kDistinctThumbnails = 300;

// Width, hue and label follow from i: 60 gives 210 pixels, hue 420 % 360 = 60 and "860x660". As 7
// and 360 share no factor, the 300 hues all differ. Drawing text needs the QApplication to exist.
QImage thumbnail(int i) {
    QImage image(200 + i % 50, kThumbnailHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv(i * 7 % 360, 120, 220));
    QPainter painter(&image);
    painter.fillRect(1, 1, 60, 14, QColor(0, 255, 0));
    painter.drawText(2, 12, QStringLiteral("%1x%2").arg(800 + i).arg(600 + i));
    return image;
}

// The order of the members matters: pictures and slot are initialised from workspace, and page
// uses workspace, state and pictures, so it is declared last and destroyed first.
struct ThumbnailTab {
    Workspace workspace;
    GridViewState state;
    CellPictures pictures{workspace};
    int slot = workspace.createBlankSheet();
    std::unique_ptr<SheetPage> page;

    ThumbnailTab() {
        workspace.editTable(
            slot, TableExtent::wholeTable(),
            [](Grid& grid) {
                grid.resize(12, kRows + 1);
                for (int r = 1; r <= kRows; ++r) {
                    QStringList cells;
                    cells << QString::number(r) << QStringLiteral("Чайник электрический PWK %1").arg(r % 977);
                    for (int c = 3; c < kImageColumn; ++c)
                        cells << QStringLiteral("Свойство %1").arg(r % 13);
                    cells << QStringLiteral("https://img.example.ru/%1/1.jpg,https://img.example.ru/%1/2.jpg")
                                 .arg(r);
                    grid.setRow(r, GridRow::fromTexts(cells));
                }
                return false;
            },
            SnapshotPolicy::Keep);
        QList<QImage> distinct;
        for (int i = 0; i < kDistinctThumbnails; ++i)
            distinct.append(thumbnail(i));
        // Rows 2 and 302 get the same image, while neighbouring rows differ. A QImage shares its
        // pixels when copied, so the list passes on 300 pixel buffers, not one for each row.
        for (int r = 2; r <= kRows; ++r)
            pictures.setPicture(slot, kImageColumn, r, distinct[r % kDistinctThumbnails]);
        pictures.setDrawing(true);
        page = std::make_unique<SheetPage>(workspace, slot, state);
        page->view()->setCellPictures(&pictures);
        page->view()->verticalHeader()->setDefaultSectionSize(kThumbnailHeight);
        page->resize(1600, 1000);
        page->show();
        // Handles the events that show() leaves behind, so that first-time layout and painting are
        // not timed with the first scroll.
        QCoreApplication::processEvents();
    }
    ui::GridView* view() { return page->view(); }
};

// Built on first use, after main has made the QApplication that widgets need, and shared by both
// scrolling benchmarks.
std::unique_ptr<ThumbnailTab> theTab;
ThumbnailTab& tab() {
    if (!theTab)
        theTab = std::make_unique<ThumbnailTab>();
    return *theTab;
}

void BM_ThumbnailScrollStep(benchmark::State& state) {
    ThumbnailTab& t = tab();
    int step = 0;
    for (auto _ : state) {
        // Positions run from 50,001 to 50,499, then back to 50,000, so the value changes in every
        // iteration and there is something new to draw.
        t.view()->verticalScrollBar()->setValue(kRows / 2 + (++step % 500));
        // The loop handles no events, so the repaint is requested directly and falls inside the
        // timed part.
        t.view()->repaintNow();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ThumbnailJump(benchmark::State& state) {
    ThumbnailTab& t = tab();
    quint32 seed = 12345;
    for (auto _ : state) {
        // Unsigned arithmetic wraps around by definition, and the fixed start value gives the same
        // jumps in each run.
        seed = seed * 1664525u + 1013904223u;
        // The remainder is taken before the cast, so the position is 0 to 99,899 and never
        // negative.
        t.view()->verticalScrollBar()->setValue(int(seed % (kRows - 100)));
        t.view()->repaintNow();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Attaching a thumbnail to every row of the table, as the downloads finish.
void BM_AttachThumbnails(benchmark::State& state) {
    Workspace workspace;
    const int slot = workspace.createBlankSheet();
    const QImage image = thumbnail(1);
    for (auto _ : state) {
        // A new, empty store for each iteration makes every call add a picture; with a kept one,
        // later iterations would replace pictures instead.
        CellPictures pictures(workspace);
        pictures.setDrawing(true);
        for (int r = 2; r <= kRows; ++r)
            pictures.setPicture(slot, kImageColumn, r, image);
        benchmark::DoNotOptimize(pictures.pictureCount(slot));
    }
}

} // namespace

BENCHMARK(BM_ThumbnailScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailJump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttachThumbnails)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so this must come first; a value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A global is destroyed only after main returns, when app is already gone, and widgets must
    // not outlive the QApplication.
    theTab.reset();
    return 0;
}
