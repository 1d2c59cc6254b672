#pragma once

#include <functional>

namespace gridora::app {
class Grid;
}

namespace gridora::tools {

// Below this many rows per thread a range is not split.
inline constexpr int kRowsPerThread = 8192;

// How many threads share a range of `rows` rows: one per processor thread at most.
int rowThreads(int rows);

// Runs work(part, from, to) over consecutive parts of rows first..last, one part per thread (the calling
// thread takes the last), and returns when all are done. An exception of a part is thrown to the caller
// after every part has ended (the first by part number when several failed).
void splitRows(int first, int last, const std::function<void(int part, int from, int to)>& work);

// The highest column with a non-empty cell (app::GETLastColumn), read on all threads.
int lastUsedColumnOnAllThreads(const app::Grid& grid);

} // namespace gridora::tools
