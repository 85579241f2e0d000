#pragma once
#include "engine/scene/SceneManager.h"

namespace app {

struct AppContext;

// Registers every screen of the app under its scene name.
void registerScenes(engine::SceneManager& scenes, AppContext& ctx);

}  // namespace app
