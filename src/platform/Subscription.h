#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A listener's registration, held by whoever listens (a screen holds it as a
// member, so its listener goes with it). While it lives the listener is called;
// once it is reset or destroyed the listener is never called again, even in the
// middle of a notification. Outliving the list it came from is harmless.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(cancel_, {})) cancel();
    }
    explicit operator bool() const { return bool(cancel_); }

private:
    std::function<void()> cancel_;
};

// Listeners called in the order they were added. A listener may add or end
// subscriptions while it runs; one ended meanwhile is skipped.
template <class... Args>
class ListenerList {
public:
    Subscription add(std::function<void(Args...)> listener) {
        const uint64_t id = nextId_++;
        entries_->emplace(id, std::move(listener));
        return Subscription([weak = std::weak_ptr<Entries>(entries_), id] {
            if (auto entries = weak.lock()) entries->erase(id);
        });
    }

    void notify(Args... args) {
        const auto entries = entries_;  // kept while listeners run
        std::vector<uint64_t> ids;
        for (const auto& entry : *entries) ids.push_back(entry.first);
        for (uint64_t id : ids) {
            const auto it = entries->find(id);
            if (it == entries->end()) continue;
            auto listener = it->second;
            listener(args...);
        }
    }

    bool empty() const { return entries_->empty(); }

private:
    using Entries = std::map<uint64_t, std::function<void(Args...)>>;
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
    uint64_t nextId_ = 1;
};

}  // namespace platform
