#pragma once
#include <optional>
#include <string>

namespace app {

// What the account screen keeps for the whole run of the app, across its entries.
struct AccountRunState {
    // The login once known (shown signed in, or signed in here), kept after signing out.
    std::optional<std::string> login;
    // Set by a sign-in through the game services, until the screen has acted on it.
    bool justSignedIn = false;
};

}  // namespace app
