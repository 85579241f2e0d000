#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// The one way from a worker thread to the interface thread: any thread posts a
// task, the interface thread runs the tasks at the start of its next loop turn.
// A post wakes the loop from its wait. Once closed (the runtime is going away)
// new posts are dropped unrun, so a late worker never reaches freed objects
// through it; workers hold the queue by shared_ptr for that reason.
class MainQueue {
public:
    using Task = std::function<void()>;

    explicit MainQueue(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

    // Any thread. False when the queue is closed and the task was dropped.
    bool post(Task task);
    // Interface thread: runs what was posted before the call, in order; returns how many ran.
    size_t drain();
    // Drops what waits and refuses later posts.
    void close();
    bool empty() const;
    // Blocks until something is posted or the timeout passes (benchmarks and
    // tests that wait on real sockets use it instead of sleeping).
    bool waitForPost(std::chrono::milliseconds timeout);

private:
    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Task> tasks_;
    bool closed_ = false;
};

}  // namespace engine
