#pragma once
// The custom training's remembered choices in the `trainingSettings` table.
#include "app/data/namedValue.h"

namespace app::trainingSettings {

inline constexpr FlagValue remember{Table::trainingSettings, "remember", false};
// Rest seconds between rounds last applied.
inline constexpr IntValue timer{Table::trainingSettings, "timer", 0, 0};

}  // namespace app::trainingSettings
