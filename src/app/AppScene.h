#pragma once
#include <string_view>

#include "app/AppContext.h"
#include "engine/scene/Scene.h"

namespace app {

// A screen of the app: an engine scene that knows the app context. Each screen
// declares its scene name as `static constexpr std::string_view name`, beside
// its class; the registry and every caller use that constant.
class AppScene : public engine::Scene {
public:
    explicit AppScene(AppContext& ctx) : ctx(ctx) {}
    // Closes a popup that belongs to this screen; true when one was open.
    virtual bool closeOwnPopup() { return false; }
    // The hardware back key on this screen; never called while a countdown runs.
    // By default: nothing while the question popup is shown, otherwise leaveForHome().
    virtual void onBack();

protected:
    // Closes the screen's own popup, then slides right to the home screen.
    void leaveForHome();

    AppContext& ctx;
};

}  // namespace app
