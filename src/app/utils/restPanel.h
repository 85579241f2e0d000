#pragma once
#include <functional>
#include <random>
#include <string>

#include "app/utils/countdown.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Group.h"
#include "engine/display/Text.h"

namespace app {

struct AppContext;

// Where the parts of a rest panel stand, in pixels. From bandTop down: the
// countdown band, the add-30-seconds button, the end-rest button.
struct RestPanelLayout {
    float titleTop = 0, titleSize = 0;
    float adviceTop = 0, adviceSize = 0;
    float bandTop = 0, bandHeight = 0;
    float countdownSize = 0;
    std::string countdownFont;
    float buttonHeight = 0, buttonTextSize = 0;
};

struct RestPanelOptions {
    RestPanelLayout layout;
    int seconds = 0;
    CountdownCue cue;
    // Adds what a screen shows beside the countdown (the training's row of sets).
    std::function<void(engine::Group& panel)> decorate;
    // The rest is over (its cue given); the panel is already sliding away.
    std::function<void()> onEnded;
};

// The rest between two sets or exercises: a dark layer over the whole screen with
// a piece of advice drawn anew for each rest, the countdown, +30 s and end-rest
// buttons. It drops in from above, overshooting a little, and leaves upwards.
class RestPanel {
public:
    static constexpr int adviceCount = 28;

    explicit RestPanel(AppContext& ctx);

    // Shows the panel on top of `parent` and starts the countdown.
    void show(engine::Group& parent, RestPanelOptions options);
    bool isRunning() const { return countdown_.isRunning(); }
    const Countdown& countdown() const { return countdown_; }
    // The string key of the advice on show ("adv1" .. "adv28").
    const std::string& adviceKey() const { return adviceKey_; }

private:
    void build(engine::Group& panel, const RestPanelOptions& options);
    void leave();

    AppContext& ctx_;
    Countdown countdown_;
    std::mt19937 random_;
    std::string adviceKey_;
    engine::Ref<engine::Group> panel_;
    engine::Text* time_ = nullptr;
    std::function<void()> onEnded_;
};

}  // namespace app
