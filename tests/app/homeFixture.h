#pragma once
// Shared by the home screen and side menu scenarios: a user's stored state,
// and stand-ins for the screens the home screen leads to, which record how
// they were entered.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data/store.h"
#include "engine/display/Group.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ProgressBar.h"
#include "support/AppHarness.h"
#include "support/StandInScenes.h"

namespace home_testing {

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

// What the store holds before the app starts; unset rows are left out.
struct UserState {
    std::optional<int> program, day, level, total;
    std::string programChange;  // empty: no row
    std::optional<int> nextTrainingDay, nextTrainingHour;
    std::string warmUp, userName, language;  // empty: no row
    bool firstViewSeen = true;
    std::string gameserv = "true";  // answered, so no question comes at start
    std::optional<int64_t> wallSeconds;  // the virtual clock at start-up
    int widthPx = 720, heightPx = 1280;
    double dpi = 320;
};

inline AppHarnessOptions optionsFor(const UserState& u) {
    AppHarnessOptions o;
    o.configure = [u](fakes::FakePlatformHandles& f) {
        f.device->widthPx = u.widthPx;
        f.device->heightPx = u.heightPx;
        f.device->density = u.dpi;
        if (u.wallSeconds) f.clock->setWallSeconds(*u.wallSeconds);
    };
    o.seed = [u](app::Store& s) {
        auto put = [&s](Table t, const char* key, const std::string& v) {
            if (!v.empty()) s.insert(t, key, v);
        };
        auto num = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); };
        put(Table::statistic, "total", num(u.total));
        put(Table::statistic, "currentProgram", num(u.program));
        put(Table::statistic, "currentDay", num(u.day));
        put(Table::statistic, "currentLevel", num(u.level));
        put(Table::statistic, "programChange", u.programChange);
        put(Table::settings, "nextTrainingDay", num(u.nextTrainingDay));
        put(Table::settings, "nextTrainingHour", num(u.nextTrainingHour));
        put(Table::settings, "warm_up", u.warmUp);
        put(Table::settings, "userName", u.userName);
        put(Table::settings, "language", u.language);
        if (u.firstViewSeen) s.insert(Table::settings, "firstView", "true");
        if (!u.gameserv.empty()) s.insert(Table::settings, "gameserv", u.gameserv);
    };
    return o;
}

using testing_support::Visit;

// Stands in for the screens reached from the home screen, whoever builds them.
class Destinations : public testing_support::StandInScenes {
public:
    explicit Destinations(AppHarness& h)
        : StandInScenes(h, {"scenes.firsttest", "scenes.test", "scenes.razminka", "scenes.training",
                            "scenes.programchange", "scenes.notifications", "scenes.maketest", "scenes.rules",
                            "scenes.server", "scenes.statistics", "scenes.sets", "scenes.moreapps"}) {}
    // Back to the home screen the way the other screens go back.
    void goHome() {
        h_.ctx().gotoScene("scenetemplate", engine::SceneEffect::slideRight, 300);
        h_.advance(400);
    }
};

// The first object of that name in the current scene's tree, depth first.
inline engine::DisplayObject* findNamed(engine::DisplayObject& root, const std::string& name) {
    if (root.name == name) return &root;
    if (!root.isGroup()) return nullptr;
    for (const auto& child : static_cast<engine::Group&>(root).children())
        if (auto* found = findNamed(*child, name)) return found;
    return nullptr;
}

inline engine::DisplayObject* onScreen(AppHarness& h, const std::string& name) {
    return findNamed(h.runtime().stage().sceneLayer(), name);
}

inline std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Seconds since the epoch of a UTC date and time.
inline int64_t utcSeconds(int year, int month, int day, int hour, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return static_cast<int64_t>(timegm(&t));
}

}  // namespace home_testing
