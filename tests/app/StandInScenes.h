#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/AppScene.h"
#include "app/utils/askingPopup.h"
#include "support/AppHarness.h"

namespace testing_support {

// Empty screens under the names of screens that the program choice leaves to
// (home, warm-up, statistics), so that a test sees where the user was sent and
// with which parameters, whether or not those screens are built yet.
class StandInScenes {
public:
    StandInScenes(AppHarness& h, const std::vector<std::string>& names) : h_(h) {
        for (const auto& name : names)
            h_.runtime().scenes().registerScene(name, [this, name] { return std::make_unique<Screen>(h_.ctx(), entries_, name); });
    }

    // Parameters of each entry into a stand-in, by name, in order.
    const std::vector<nlohmann::json>& entries(const std::string& name) { return entries_[name]; }

    // Enters a screen on a quiet stage (no question left over from start-up) and lets it come on screen.
    void enter(const std::string& name, nlohmann::json params = nlohmann::json::object()) {
        while (h_.ctx().askPopup->isOnScreen()) h_.ctx().askPopup->destroy();
        h_.ctx().gotoScene(name, engine::SceneEffect::none, 0, std::move(params));
        h_.advance(32);
    }

private:
    using Entries = std::map<std::string, std::vector<nlohmann::json>>;
    class Screen : public app::AppScene {
    public:
        Screen(app::AppContext& ctx, Entries& entries, std::string name)
            : AppScene(ctx), entries_(entries), name_(std::move(name)) {}
        void create(const nlohmann::json& params) override { entries_[name_].push_back(params); }

    private:
        Entries& entries_;
        std::string name_;
    };

    AppHarness& h_;
    Entries entries_;
};

}  // namespace testing_support
