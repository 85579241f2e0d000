#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/anim/Scheduler.h"
#include "engine/display/Stage.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/TouchEvent.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Fonts.h"
#include "engine/thread/MainQueue.h"
#include "platform/Subscription.h"

namespace platform {
class Clock;
class Log;
}  // namespace platform

namespace engine {

enum class Lifecycle { suspended, resumed };

struct RuntimeOptions {
    int width = 450;
    int height = 800;
    RenderTarget target = RenderTarget::window;
    std::string title = "pushups";
    std::string assetDir;
    WindowRenderer windowRenderer = WindowRenderer::automatic;
    // Where pictures are kept at their drawn size between runs, and the first frame's texts
    // for the next start (none when empty).
    std::string pictureCacheDir;
    // Offscreen runs may skip drawing until a picture is asked for.
    bool drawEveryFrame = true;
    Color background = Color::rgb(0xEEEEEE);
};

// Owns the engine: stage, scheduler, scenes, input, fonts and renderer, and runs
// the frame loop. The loop draws only when something changed or moves and
// otherwise sleeps in the event wait, so an idle app uses no CPU.
class Runtime {
public:
    Runtime(RuntimeOptions options, platform::Clock& clock, platform::Log& log);
    // Where the first frame's texts are kept for the next start, beside the pictures.
    static std::string keptTextsFile(const std::string& pictureCacheDir);
    ~Runtime();

    Stage& stage() { return *stage_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    InputDispatcher& input() { return *input_; }
    Fonts& fonts() { return *fonts_; }
    Renderer& renderer() { return *renderer_; }
    platform::Log& log() { return log_; }
    platform::Clock& clock() { return clock_; }
    float width() const { return float(options_.width); }
    float height() const { return float(options_.height); }
    const std::string& assetDir() const { return options_.assetDir; }

    // Engine time in ms: monotonic, standing still while the app is suspended.
    int64_t timeMs() const;

    // Key events go to this one handler; it answers whether it consumed them.
    void setKeyHandler(std::function<bool(const KeyEvent&)> handler) { keyHandler_ = std::move(handler); }
    bool key(const KeyEvent& event);
    // A focused widget (a text field) sees key events before the handler; it
    // answers whether it used them. An empty function clears it.
    void setKeyFocus(std::function<bool(const KeyEvent&)> receiver) { keyFocus_ = std::move(receiver); }
    void touch(TouchPhase phase, float x, float y, int id = 0);
    // Typed text goes to whoever holds the keyboard (a text field), if anyone.
    // `onReleased` runs once when this holder is replaced or cleared, so a field
    // that loses the keyboard to another one ends its editing.
    void setTextInputSink(std::function<void(const std::string&)> sink, std::function<void()> onReleased = {}) {
        auto previous = std::move(textSinkReleased_);
        textSink_ = std::move(sink);
        textSinkReleased_ = std::move(onReleased);
        if (previous) previous();
    }
    bool hasTextInputSink() const { return bool(textSink_); }
    void textInput(const std::string& utf8);

    void suspend();
    void resume();
    bool suspended() const { return suspended_; }
    // Each listens while its subscription lives (a screen keeps it as a member);
    // one ended during a notification is not called any more.
    platform::Subscription addLifecycleListener(std::function<void(Lifecycle)> listener);
    // Runs at the start of every frame (platform services deliver queued answers here).
    platform::Subscription addFrameHook(std::function<void()> hook);
    // Runs `task` once, after the next frame is shown (at the end of the next step, drawn or
    // not) while no screen slides in: for work the frame does not need, such as writing down
    // what start-up decided.
    // What still waits when the runtime ends runs then, so a task uses nothing that ends sooner.
    void afterNextFrame(std::function<void()> task) { afterFrame_.push_back(std::move(task)); }
    // Builds a display tree once the next frame is shown (as afterNextFrame) and readies what
    // drawing it at the stage's origin would take: its lines rendered, its pictures decoded
    // ahead (DisplayObject::prepare). The tree is dropped then, never shown; `build` may
    // give none. Before the first frame's texts are kept, its lines are kept with them, so
    // that a next start showing it first draws it as it stands.
    void prepareAfterFrame(std::function<std::unique_ptr<DisplayObject>()> build);

    // One frame: time, timers, tweens, scene changes, deferred removals, drawing.
    void step();
    // The app's main loop, until quit is asked for.
    void run();
    // Runs frames until one has been drawn and nothing is pending (no scene change,
    // tween or due timer), at most maxMs; false when time ran out or quit was asked.
    bool runUntilSettled(int maxMs);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Safe from any thread: wakes the loop from its wait.
    void wake();
    // Where worker threads hand their results to the interface thread; drained
    // at the start of every step. Closed when the runtime goes.
    const std::shared_ptr<MainQueue>& mainQueue() const { return mainQueue_; }
    void requestRender() { markChanged(); }

    // Draws the current state now and saves it.
    bool savePng(const std::string& path);
    void drawNow();
    uint64_t framesDrawn() const { return framesDrawn_; }
    bool animating() const;
    // One event from SDL, as the loop takes it (an SDL_Event). Mouse points are in
    // window pixels and reach the stage through the window's letterbox.
    void handleSdlEvent(const void* event);

private:
    void markChanged() { dirty_ = changed_ = true; }
    void composeFrame();
    bool settled() const;
    void runAfterFrame();
    // Readies what an opaque cover hides now (Group::prepareHidden), for when it goes.
    void prepareCovered();
    int waitBeforeNextFrameMs(int64_t frameStartMs) const;
    void pumpSdlEvents(int waitMs);

    RuntimeOptions options_;
    platform::Clock& clock_;
    platform::Log& log_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Stage> stage_;
    Scheduler scheduler_;
    std::unique_ptr<InputDispatcher> input_;
    std::unique_ptr<SceneManager> scenes_;
    std::shared_ptr<MainQueue> mainQueue_;
    std::function<bool(const KeyEvent&)> keyHandler_;
    std::function<void(const std::string&)> textSink_;
    std::function<void()> textSinkReleased_;
    std::function<bool(const KeyEvent&)> keyFocus_;
    platform::ListenerList<Lifecycle> lifecycle_;
    platform::ListenerList<> frameHooks_;
    std::vector<std::function<void()>> afterFrame_;
    int64_t startMs_ = 0;
    int64_t pausedTotalMs_ = 0;
    int64_t suspendedAtMs_ = 0;
    bool suspended_ = false;
    bool quit_ = false;
    bool dirty_ = true;    // a frame is to be drawn
    bool changed_ = true;  // since the last frame, something changed besides where sliding screens are
    bool prefetchPending_ = true;
    bool mouseDown_ = false;
    uint64_t framesDrawn_ = 0;
    std::optional<int64_t> nextPictureChangeMs_;
    uint32_t wakeEvent_ = 0;
};

}  // namespace engine
