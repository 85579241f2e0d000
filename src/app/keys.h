#pragma once
#include "engine/input/TouchEvent.h"

namespace app {

struct AppContext;

// The hardware keys: the back key goes to the current screen's onBack(); the
// volume keys change the app's volume and are passed on; every other key is
// consumed. Returns whether the event is consumed.
bool handleHardwareKey(AppContext& ctx, const engine::KeyEvent& event);

}  // namespace app
