/*
 * Runs numbered tasks on a fixed set of threads, in rounds. A round is published under the mutex,
 * then the workers and the calling thread claim indexes from one shared counter until none are
 * left. Calls to run must not overlap, since each one resets that shared state.
 */
#include "app/thread_team.h"

#include <algorithm>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace gridora::app {

ThreadTeam::ThreadTeam(int threads) {
    // Starts at 1 because the caller of run works too: 4 means three workers, and 1 or less means
    // none.
    for (int k = 1; k < threads; ++k)
        threads_.emplace_back([this] { work(); });
}

ThreadTeam::~ThreadTeam() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

// The cores this process may run on (a process bound to some cores, or a container, gets fewer than
// the machine has).
int ThreadTeam::coreCount() {
#if defined(__linux__)
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
#endif
    // The standard allows hardware_concurrency to return 0 when the count is unknown.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

void ThreadTeam::run(int count, const std::function<void(int)>& task) {
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        // Counts all workers, even if there are fewer tasks. Waiting for each to check out means
        // none can still hold the task pointer when run returns.
        busy_ = int(threads_.size());
        error_ = nullptr;
        ++round_;
    }
    wake_.notify_all();
    takeTasks();
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        task_ = nullptr;
        error = std::exchange(error_, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}

void ThreadTeam::takeTasks() {
    for (;;) {
        int index;
        const std::function<void(int)>* task;
        {
            std::lock_guard lock(mutex_);
            if (next_ >= count_)
                return;
            index = next_++;
            task = task_;
        }
        try {
            (*task)(index);
        } catch (...) {
            // Only the first exception is kept; the remaining indexes still run, and run rethrows
            // it at the end.
            std::lock_guard lock(mutex_);
            if (!error_)
                error_ = std::current_exception();
        }
    }
}

void ThreadTeam::work() {
    unsigned long long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Comparing round numbers keeps a worker from repeating a finished round after a
            // spurious wakeup.
            wake_.wait(lock, [&] { return quit_ || round_ != seen; });
            if (quit_)
                return;
            seen = round_;
        }
        takeTasks();
        bool last;
        {
            std::lock_guard lock(mutex_);
            last = --busy_ == 0;
        }
        if (last)
            done_.notify_one();
    }
}

} // namespace gridora::app
