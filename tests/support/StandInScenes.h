#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/AppScene.h"
#include "app/utils/askingPopup.h"
#include "support/AppHarness.h"

namespace testing_support {

struct Visit {
    std::string scene;
    nlohmann::json params;
};

// Empty screens under the names of screens a scenario leads to, so that a test
// sees where the user was sent and with which parameters, whether or not those
// screens are built yet.
class StandInScenes {
public:
    StandInScenes(AppHarness& h, const std::vector<std::string>& names) : h_(h) {
        for (const auto& name : names)
            h_.runtime().scenes().registerScene(name, [this, name] { return std::make_unique<Screen>(h_.ctx(), *this, name); });
    }

    // Parameters of each entry into a stand-in, by name, in order.
    const std::vector<nlohmann::json>& entries(const std::string& name) { return entries_[name]; }
    // Every entry into a stand-in, in order.
    const std::vector<Visit>& visits() const { return visits_; }
    std::optional<Visit> last() const { return visits_.empty() ? std::nullopt : std::optional(visits_.back()); }

    // Enters a screen on a quiet stage (no question left over from start-up) and lets it come on screen.
    void enter(const std::string& name, nlohmann::json params = nlohmann::json::object()) {
        while (h_.ctx().askPopup->isOnScreen()) h_.ctx().askPopup->destroy();
        h_.ctx().gotoScene(name, engine::SceneEffect::none, 0, std::move(params));
        h_.advance(32);
    }

protected:
    AppHarness& h_;

private:
    class Screen : public app::AppScene {
    public:
        Screen(app::AppContext& ctx, StandInScenes& owner, std::string name)
            : AppScene(ctx), owner_(owner), name_(std::move(name)) {}
        void create(const nlohmann::json& params) override {
            owner_.entries_[name_].push_back(params);
            owner_.visits_.push_back({name_, params});
        }

    private:
        StandInScenes& owner_;
        std::string name_;
    };

    std::map<std::string, std::vector<nlohmann::json>> entries_;
    std::vector<Visit> visits_;
};

}  // namespace testing_support
