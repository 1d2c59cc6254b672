#include "tools/parallel_rows.h"

#include "app/grid.h"
#include "app/thread_team.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace gridora::tools {

int rowThreads(int rows) {
    const int cores = app::ThreadTeam::coreCount();
    return std::clamp(rows / kRowsPerThread, 1, cores);
}

void splitRows(int first, int last, const std::function<void(int part, int from, int to)>& work) {
    const int rows = last - first + 1;
    if (rows <= 0)
        return;
    const int threads = rowThreads(rows);
    const int per = rows / threads;
    // Every part runs to its end whatever another part does; the first failure, by part, is thrown here
    // once all threads are joined.
    std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
    const auto part = [&work, &errors](int t, int from, int to) {
        try {
            work(t, from, to);
        } catch (...) {
            errors[size_t(t)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers; // joined when they go, also when starting a thread fails
        workers.reserve(size_t(threads) - 1);
        int from = first;
        for (int t = 0; t < threads - 1; ++t, from += per)
            workers.emplace_back(part, t, from, from + per - 1);
        part(threads - 1, from, last);
    }
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

int lastUsedColumnOnAllThreads(const app::Grid& grid) {
    const int last = grid.rowCount() - 1;
    std::vector<int> widest(size_t(rowThreads(last)), 0);
    splitRows(1, last, [&](int part, int from, int to) {
        int w = 0;
        for (int r = from; r <= to; ++r)
            w = std::max(w, grid.row(r).length());
        widest[size_t(part)] = w;
    });
    return widest.empty() ? 0 : *std::max_element(widest.begin(), widest.end());
}

} // namespace gridora::tools
