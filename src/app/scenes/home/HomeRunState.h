#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the home screen keeps across its entries for the whole run of the app.
// One per running app, so two apps side by side never share it.
struct HomeRunState {
    // The warm_up setting as read at the first entry of the run; a change made
    // later on the settings screen counts from the next launch on.
    std::optional<bool> warmUp;
    // Set once the statistics have been deleted in this run.
    bool statisticsDeleted = false;
    // The interface languages, taken when the flags are first built in the run.
    std::optional<std::vector<std::string>> availableLanguages;
};

}  // namespace app
