#pragma once
// Launcher shortcuts into the app's screens (a desktop entry's actions, a phone
// launcher's shortcuts): each opens its screen as its side-menu row does.
#include <array>
#include <string_view>

#include "platform/Subscription.h"

namespace app {

struct AppContext;

struct Shortcut {
    std::string_view name;   // as given to --open and in the desktop entry's actions
    std::string_view scene;  // the screen its side-menu row leads to
    int slideMs;             // that row's slide-left transition
};

// The side-menu rows that lead to these screens take their scene and slide from here.
const std::array<Shortcut, 6>& shortcuts();
const Shortcut* findShortcut(std::string_view name);
// The shortcut of a name from the list above; a name not in it is a programming error.
const Shortcut& shortcut(std::string_view name);

// Opens the shortcut's screen over the home screen once the home screen is up with
// nothing in front of it (consent, the start question, the first-launch guide,
// an alert), once. It waits while the subscription lives.
platform::Subscription openWhenHomeShows(AppContext& ctx, const Shortcut& shortcut);

}  // namespace app
