#pragma once
#include <nlohmann/json.hpp>

#include "engine/anim/Scheduler.h"
#include "engine/scene/SceneView.h"

namespace engine {

class Runtime;

enum class ScenePhase { will, did };

// A screen. The scene manager creates a fresh instance on every entry, calls
// create, show(will), show(did) as it comes on screen, hide(will), hide(did)
// as it leaves, then destroy; its view is discarded with it.
class Scene {
public:
    virtual ~Scene() = default;
    virtual void create(const nlohmann::json& /*params*/) {}
    virtual void show(ScenePhase) {}
    virtual void hide(ScenePhase) {}
    virtual void destroy() {}

    Group& view() { return *view_; }
    Runtime& runtime() { return *runtime_; }
    const std::string& sceneName() const { return name_; }

    // Timers bound to the view: they die with the scene.
    TimerHandle after(int delayMs, std::function<void()> action);
    TimerHandle every(int intervalMs, std::function<void()> action, int iterations = 0);

private:
    friend class SceneManager;
    SceneView* view_ = nullptr;
    Runtime* runtime_ = nullptr;
    std::string name_;
};

}  // namespace engine
