#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gridora::app {

// A fixed set of threads that runs numbered tasks together with the thread that asks for them, and
// is kept for a whole run so that many short rounds do not each start threads of their own.
class ThreadTeam {
public:
    // `threads` counts the calling thread too: a team of 1 runs everything on the caller.
    explicit ThreadTeam(int threads);
    ~ThreadTeam();
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    int size() const { return int(threads_.size()) + 1; }
    // Runs task(0) .. task(count - 1), each once, and returns when all are done. The first exception
    // a task threw is rethrown here, after the other tasks have ended.
    void run(int count, const std::function<void(int)>& task);

    // One per core this process may use, at least 1.
    static int coreCount();

private:
    void work();
    void takeTasks();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int busy_ = 0;
    unsigned long long round_ = 0;
    bool quit_ = false;
    std::exception_ptr error_;
    std::vector<std::thread> threads_;
};

} // namespace gridora::app
