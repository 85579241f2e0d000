/*
 * Keeps a failure count and a blockedUntil time per address; failed() sets that time and allowed()
 * compares it with the injected clock, both under one mutex.
 */
#include "LoginThrottle.h"

#include <algorithm>

namespace backup {

bool LoginThrottle::allowed(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto it = records_.find(address);
    return it == records_.end() || now_() >= it->second.blockedUntil;
}

void LoginThrottle::failed(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto now = now_();
    if (records_.size() > 10'000) forgetQuiet(now);
    Record& r = records_[address];
    if (r.failures > 0 && now - r.last > policy_.forgetAfter && now >= r.blockedUntil) r = {};
    ++r.failures;
    r.last = now;
    if (r.failures >= policy_.refuseAfter) {
        r.blockedUntil = now + policy_.refusal;
    } else if (r.failures >= policy_.freeFailures) {
        // With the default policy failure 5 waits 1 s, failure 6 waits 2 s, and failure 11 would
        // wait 64 s but is cut to 60; the limit of 16 keeps the shift inside an int.
        const int doublings = std::min(r.failures - policy_.freeFailures, 16);
        const auto wait = std::min<std::chrono::seconds>(policy_.firstWait * (1 << doublings), policy_.longestWait);
        r.blockedUntil = now + wait;
    }
}

void LoginThrottle::forgetQuiet(Clock::time_point now) {
    std::erase_if(records_, [&](const auto& entry) {
        return now - entry.second.last > policy_.forgetAfter && now >= entry.second.blockedUntil;
    });
}

}  // namespace backup
