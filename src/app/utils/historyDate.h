#pragma once
#include <cstdint>
#include <string>

namespace app {

// The date of a history row for a moment of the wall clock, in local time:
// English three-letter month, two-digit day, four-digit year ("Mar 05 2020"),
// whatever the interface language.
std::string historyDate(int64_t epochSeconds);

}  // namespace app
