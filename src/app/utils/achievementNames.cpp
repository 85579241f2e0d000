#include "app/utils/achievementNames.h"

#include <array>

#include "app/config.h"

namespace app {

namespace {

// By index - 1; each names its unlock point. 1, 16 and 17 are never unlocked.
constexpr std::array<std::string_view, Config::achievementCount> kNames{
    "Hidden goal I",          // 1
    "Century",                // 2: 100 in total, or 100 to 199 in one training
    "Thousand club",          // 3
    "Whole course",           // 4: the last day of the last program
    "Beginner",               // 5..9: the status titles
    "Amateur",
    "Athlete",
    "Strongman",
    "Superhero",
    "Fifty in one go",        // 10: 50 to 99 in one training
    "Two hundred in one go",  // 11: 200 or more in one training
    "Ten thousand club",      // 12
    "Never give up",          // 13: a training ended incomplete
    "Ten in one go",          // 14: 10 to 19 in one training
    "Twenty in one go",       // 15: 20 to 49 in one training
    "Hidden goal II",         // 16
    "Hidden goal III",        // 17
    "Level 5",                // 18..28: levels reached
    "Level 10",
    "Level 20",
    "Level 30",
    "Level 40",
    "Level 50",
    "Level 60",
    "Level 70",
    "Level 80",
    "Level 90",
    "Level 100",
    "100 in total",           // 29..35: the all-time total
    "500 in total",
    "1,000 in total",
    "5,000 in total",
    "10,000 in total",
    "50,000 in total",
    "100,000 in total",
    "First push-up",          // 36: a total above 0
};

}  // namespace

std::string_view achievementName(int index) {
    if (index < 1 || index > int(kNames.size())) return {};
    return kNames[size_t(index - 1)];
}

std::vector<platform::AchievementInfo> achievementList(const Config& config) {
    std::vector<platform::AchievementInfo> list;
    const auto& ids = config.achievementIds();
    for (size_t i = 0; i < ids.size(); ++i) list.push_back({ids[i], std::string(achievementName(int(i) + 1))});
    return list;
}

}  // namespace app
