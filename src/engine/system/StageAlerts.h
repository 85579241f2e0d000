#pragma once
#include "engine/display/DisplayObject.h"
#include "platform/Alerts.h"

namespace engine {

class Runtime;
class Group;

// System-style alerts drawn in the stage's system layer, above everything:
// a dimmed screen, a white card with title, message and buttons side by side.
class StageAlerts final : public platform::Alerts {
public:
    explicit StageAlerts(Runtime& runtime) : runtime_(runtime) {}
    ~StageAlerts() override;
    void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
              std::function<void(int)> answer) override;
    bool isShown() const override { return bool(shown_); }
    void dismiss() override;

private:
    void finish(int button);
    Runtime& runtime_;
    Ref<Group> shown_;
    std::function<void(int)> answer_;
};

}  // namespace engine
