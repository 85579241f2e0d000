#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Easing.h"
#include "engine/scene/Scene.h"

namespace platform {
class Log;
}

namespace engine {

class Runtime;

enum class SceneEffect { none, slideLeft, slideRight };

struct SceneOptions {
    SceneEffect effect = SceneEffect::none;
    int timeMs = 0;
    nlohmann::json params = nlohmann::json::object();
};

// Scenes registered by name and entered by name. A change asked for during a
// callback is applied between frames; one asked for during a transition waits
// for it to end. Input is blocked while a transition runs.
class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    SceneManager(Runtime& runtime, platform::Log& log) : runtime_(runtime), log_(log) {}
    ~SceneManager();

    void registerScene(const std::string& name, Factory factory);
    bool hasScene(const std::string& name) const { return factories_.count(name) > 0; }
    std::vector<std::string> sceneNames() const {
        std::vector<std::string> names;
        for (const auto& entry : factories_) names.push_back(entry.first);
        return names;
    }
    void gotoScene(const std::string& name, SceneOptions options = {});
    // Name of the scene on screen ("" before the first).
    const std::string& currentName() const { return currentName_; }
    const std::string& previousName() const { return previousName_; }
    Scene* current() const { return current_.get(); }
    bool transitioning() const { return outgoing_ != nullptr || incomingPending_; }
    // The views moving in a slide now (none at rest).
    std::vector<const DisplayObject*> slidingViews() const;
    // Something besides the places of the sliding views may have changed: they are
    // drawn afresh into their snapshots before the next copy.
    void contentChanged();

    // Told the name of each scene once it is on screen and its transition is over.
    // One listener, set by the app; an empty function removes it.
    void setEnteredListener(std::function<void(const std::string&)> listener) { entered_ = std::move(listener); }

    // Applies a queued change; called by the runtime between frames.
    void applyPending();
    // Ends the app's scenes for good: the current one (and one still sliding out)
    // is destroyed with its view and timers, a queued change is dropped, and no
    // scene can be entered afterwards. The app calls it while what its scenes
    // use still exists.
    void endAll();

private:
    void start(const std::string& name, SceneOptions options);
    void finishTransition();

    Runtime& runtime_;
    platform::Log& log_;
    std::map<std::string, Factory> factories_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> outgoing_;
    std::string currentName_, previousName_;
    std::optional<std::pair<std::string, SceneOptions>> pending_;
    bool incomingPending_ = false;
    std::function<void(const std::string&)> entered_;
};

}  // namespace engine
