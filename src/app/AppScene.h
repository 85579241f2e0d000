#pragma once
#include "app/AppContext.h"
#include "engine/scene/Scene.h"

namespace app {

// A screen of the app: an engine scene that knows the app context.
class AppScene : public engine::Scene {
public:
    explicit AppScene(AppContext& ctx) : ctx(ctx) {}
    // Closes a popup that belongs to this screen; true when one was open.
    virtual bool closeOwnPopup() { return false; }

protected:
    AppContext& ctx;
};

}  // namespace app
