/*
 * Posted tasks gather in one list under a mutex and leave it by a swap, so they run or are dropped
 * with the mutex free.
 */
#include "engine/thread/MainQueue.h"

namespace engine {

bool MainQueue::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
    if (wake_) wake_();
    return true;
}

size_t MainQueue::drain() {
    std::deque<Task> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(tasks_);
    }
    // Run unlocked, so a task may itself post; what it posts waits for the next drain.
    for (auto& task : ready) task();
    return ready.size();
}

void MainQueue::close() {
    // Declared before the lock, so destroyed after it is released.
    std::deque<Task> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(tasks_);
}

bool MainQueue::empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

bool MainQueue::waitForPost(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, timeout, [this] { return !tasks_.empty() || closed_; }) && !tasks_.empty();
}

}  // namespace engine
