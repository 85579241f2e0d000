/*
 * Passes a scene's timers to the runtime's scheduler along with its view; both calls need the
 * pointers SceneManager::start sets before create().
 */
#include "engine/scene/Scene.h"

#include "engine/Runtime.h"

namespace engine {

TimerHandle Scene::after(int delayMs, std::function<void()> action) {
    return runtime_->scheduler().after(delayMs, std::move(action), view_);
}

TimerHandle Scene::every(int intervalMs, std::function<void()> action, int iterations) {
    return runtime_->scheduler().every(intervalMs, std::move(action), iterations, view_);
}

}  // namespace engine
