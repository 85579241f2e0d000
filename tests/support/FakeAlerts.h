/*
 * Holds at most one pending answer: show() stores the callback and marks an alert as up, and
 * press() or dismiss() takes it down and passes the button number on. The history stays
 * afterwards, while current() returns null until the next show().
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Alerts.h"

namespace fakes {

// Records the alerts asked for; a test answers the one shown.
class FakeAlerts final : public platform::Alerts {
public:
    struct Shown {
        std::string title, message;
        std::vector<std::string> buttons;
    };
    std::vector<Shown> history;

    void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
              std::function<void(int)> answer) override {
        history.push_back({title, message, buttons});
        // A second show() before any press replaces the first callback, which then never runs.
        answer_ = std::move(answer);
        shown_ = true;
    }
    bool isShown() const override { return shown_; }
    void dismiss() override { press(0); }
    // Presses the 1-based button (0: dismissed without one).
    void press(int button) {
        if (!shown_) return;
        shown_ = false;
        // The flag is cleared and the callback moved out before the call, so an answer that shows
        // another alert does not lose it.
        auto answer = std::move(answer_);
        if (answer) answer(button);
    }
    const Shown* current() const { return shown_ && !history.empty() ? &history.back() : nullptr; }

private:
    std::function<void(int)> answer_;
    bool shown_ = false;
};

}  // namespace fakes
