#pragma once

namespace gridora::app {

// While it lives, the allocator makes each new heap of a thread's arena usable in one step instead of
// growing it a page or two at a time. Threads that fill a table with new rows together otherwise change
// the process's memory map hundreds of thousands of times, and every page fault of the other threads
// waits for each change (measured: about half of a parallel rule run's system time). The allocator's
// default comes back when the last scope ends, so memory freed later is returned as before. Nests;
// does nothing where the allocator has no such setting.
class WideHeapGrowth {
public:
    WideHeapGrowth();
    ~WideHeapGrowth();
    WideHeapGrowth(const WideHeapGrowth&) = delete;
    WideHeapGrowth& operator=(const WideHeapGrowth&) = delete;
};

} // namespace gridora::app
