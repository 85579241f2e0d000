#pragma once

namespace app {

struct AppContext;

// The prompt on the way out of the app: rate, exit or do not ask again; once
// rated, a plain question whether to exit.
class Rate {
public:
    explicit Rate(AppContext& ctx) : ctx_(ctx) {}
    void init();
    void initDB();
    bool isRated() const;
    void saveRate();

private:
    void exitApp();
    AppContext& ctx_;
};

}  // namespace app
