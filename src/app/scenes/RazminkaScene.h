#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/AppScene.h"
#include "app/utils/countdown.h"
#include "engine/display/Rect.h"
#include "engine/display/Sprite.h"
#include "engine/display/Text.h"

namespace app {

class RoutineFrame;
class WarmPopup;

// The warm-up before a training or a test: twelve exercises, each a looping
// animation with its text, either counted (the user moves on) or timed (a
// preparation, then a countdown, once per pass). It hands over to the screen it
// was opened for.
class RazminkaScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.razminka";

    explicit RazminkaScene(AppContext& ctx);
    ~RazminkaScene() override;

    // The heading of a preparation: before the first pass, then by exercise and passes done.
    static std::string preparationHeadingKey(int exercise, int passesDone);

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase) override;
    bool closeOwnPopup() override;
    // Home, also over a question (never called while a timer runs).
    void onBack() override { leaveForHome(); }

private:
    void answerSetup(int index);
    void showExercise();
    bool runsTimed() const;
    void startPreparation();
    void startTimedPhase();
    void endOfPass();
    bool timersRun() const { return preparation_.isRunning() || phase_.isRunning(); }
    // Cancels the preparation and the timed phase and clears what they show, with the stop cue.
    void stopTimers();
    void next();
    void nextExercise();
    void skip();
    void back();

    std::unique_ptr<RoutineFrame> frame_;
    std::unique_ptr<WarmPopup> popup_;
    engine::Group* timerLayer_ = nullptr;
    engine::Ref<engine::Sprite> animation_;
    engine::Ref<engine::Text> shownNumber_;
    engine::Ref<engine::Rect> bar_;
    Countdown preparation_, phase_;
    std::string_view destination_;
    bool vibro_ = true, storedAuto_ = false, setupShown_ = false, auto_ = false;
    int exercise_ = 1, passesDone_ = 0;
};

}  // namespace app
