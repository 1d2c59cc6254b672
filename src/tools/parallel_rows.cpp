#include "tools/parallel_rows.h"

#include "app/grid.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace gridora::tools {

int RowThreads(int rows) {
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    return std::clamp(rows / kRowsPerThread, 1, cores);
}

void SplitRows(int first, int last, const std::function<void(int part, int from, int to)>& work) {
    const int rows = last - first + 1;
    if (rows <= 0)
        return;
    const int threads = RowThreads(rows);
    const int per = rows / threads;
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads) - 1);
    int from = first;
    for (int t = 0; t < threads - 1; ++t, from += per)
        workers.emplace_back([&work, t, from, per] { work(t, from, from + per - 1); });
    work(threads - 1, from, last);
    for (std::thread& w : workers)
        w.join();
}

int WidestRowLength(const app::Grid& grid) {
    const int last = grid.rowCount() - 1;
    std::vector<int> widest(size_t(RowThreads(last)), 0);
    SplitRows(1, last, [&](int part, int from, int to) {
        int w = 0;
        for (int r = from; r <= to; ++r)
            w = std::max(w, grid.row(r).length());
        widest[size_t(part)] = w;
    });
    return widest.empty() ? 0 : *std::max_element(widest.begin(), widest.end());
}

} // namespace gridora::tools
