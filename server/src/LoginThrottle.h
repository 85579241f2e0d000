#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace backup {

struct ThrottlePolicy {
    int freeFailures = 5;                   // failures before any wait
    std::chrono::seconds firstWait{1};      // then doubled with each failure
    std::chrono::seconds longestWait{60};
    int refuseAfter = 20;                   // failures before the long refusal
    std::chrono::seconds refusal{3600};
    std::chrono::seconds forgetAfter{900};  // a quiet address starts afresh
};

// Slows down, then refuses, an address that keeps sending wrong passwords or
// logins that do not exist: every account shares one password, so the login is
// what keeps one user's copy from another's, and guessing it must not pay.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Policy = ThrottlePolicy;

    explicit LoginThrottle(Policy policy = {}, std::function<Clock::time_point()> now = Clock::now)
        : policy_(policy), now_(std::move(now)) {}

    // Whether a request from this address may be looked at now.
    bool allowed(const std::string& address);
    void failed(const std::string& address);

private:
    struct Record {
        int failures = 0;
        Clock::time_point last{};
        Clock::time_point blockedUntil{};
    };
    void forgetQuiet(Clock::time_point now);

    Policy policy_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    std::unordered_map<std::string, Record> records_;
};

}  // namespace backup
