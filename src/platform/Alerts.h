#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// A system-style dialog: title, message and up to three buttons. It never blocks:
// the answer comes later with the 1-based button, or 0 when dismissed without one.
class Alerts {
public:
    virtual ~Alerts() = default;
    virtual void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                      std::function<void(int button)> answer) = 0;
    virtual bool isShown() const = 0;
    // Closes a shown alert as the platform's own back does: answer 0.
    virtual void dismiss() = 0;
};

}  // namespace platform
