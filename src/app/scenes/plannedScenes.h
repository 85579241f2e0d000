#pragma once
#include <string_view>

// Screens that the app already leads to but that are not built yet. When one is
// built, its name moves beside its class as `name`, its line here goes, and so
// does its entry in the registry check's list of names not built yet.
namespace app::planned {

inline constexpr std::string_view server = "scenes.server";

}  // namespace app::planned
