#include "tools/parallel_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using gridora::tools::kRowsPerThread;
using gridora::tools::rowThreads;
using gridora::tools::splitRows;

namespace {

constexpr int kRows = 4 * kRowsPerThread;

// The parts cover every row once, whichever part fails; the failure reaches the caller after the join.
TEST(splitRows, APartsErrorReachesTheCallerAfterEveryPartHasRun) {
    const int parts = rowThreads(kRows);
    // The first part runs on a worker thread when there are several, the last on the calling thread.
    for (const int failing : {0, parts - 1}) {
        SCOPED_TRACE(failing);
        std::vector<std::atomic<int>> seen(size_t(kRows) + 1);
        const auto work = [&](int part, int from, int to) {
            for (int r = from; r <= to; ++r)
                ++seen[size_t(r)];
            if (part == failing)
                throw std::runtime_error("part " + std::to_string(part) + " failed");
        };
        try {
            splitRows(1, kRows, work);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "part " + std::to_string(failing) + " failed");
        }
        for (int r = 1; r <= kRows; ++r)
            ASSERT_EQ(seen[size_t(r)].load(), 1) << "row " << r;
    }
}

TEST(splitRows, TheFirstFailingPartIsTheOneThrown) {
    if (rowThreads(kRows) < 2)
        GTEST_SKIP() << "one processor thread: one part";
    EXPECT_THROW(splitRows(1, kRows,
                           [](int part, int, int) {
                               if (part == 0)
                                   throw std::out_of_range("first");
                               throw std::runtime_error("later");
                           }),
                 std::out_of_range);
}

} // namespace
