#pragma once
#include <string_view>
#include <vector>

#include "platform/GameServices.h"

namespace app {

class Config;

// Short English name of achievement 1..36; empty text outside.
std::string_view achievementName(int index);

// The configured achievement ids with their names, in index order: what the
// game services screens that the app draws itself list.
std::vector<platform::AchievementInfo> achievementList(const Config& config);

}  // namespace app
