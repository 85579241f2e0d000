#pragma once

namespace app {

struct AppContext;

// The prompt on the way out of the app: rate, exit or do not ask again; once
// rated, a plain question whether to exit.
class Rate {
public:
    explicit Rate(AppContext& ctx) : ctx_(ctx) {}
    // Shows the prompt; a second call while it is up closes it, as a phone's back key would.
    void init();
    void initDB();
    bool isRated() const;
    // False when the row could not be written (the user has been told).
    bool saveRate();

private:
    void exitApp();
    AppContext& ctx_;
};

}  // namespace app
