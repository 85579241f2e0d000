#pragma once
#include <optional>
#include <string_view>

#include "app/AppScene.h"
#include "app/data/customPlan.h"
#include "app/utils/countdown.h"
#include "app/utils/restPanel.h"

namespace engine {
class Button;
class Rect;
class Text;
}  // namespace engine

namespace app {

struct Exercise;

// A custom training: each chosen exercise with its count, a rest after every
// exercise, the rounds with a rest between them; on completion the training is
// added to the history and the total.
class MyTrainingScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.myTraining";

    explicit MyTrainingScene(AppContext& ctx);
    ~MyTrainingScene() override;

    void create(const nlohmann::json& params) override;
    // The hardware back key does nothing here: the header's back button asks first.
    void onBack() override {}

private:
    enum class Side { right, left };

    const Exercise& current() const;
    void showExercise();
    void addAnimation(engine::Group& into, float panelTop);
    void addDescription(engine::Group& into, float panelTop, float panelH);
    void countPressed();
    void startExerciseRest();
    void startRoundRest();
    void showTime(int secondsLeft);
    // The round rest's band rises out of view.
    void raiseOverlay();
    void nextStep();
    void askQuit();
    void askComplete();
    // Writes the history row and the total together; false when the store refused.
    bool record();

    CustomPlan plan_;
    size_t position_ = 1;  // 1-based, into plan_.exercises
    int round_ = 1;
    Side side_ = Side::right;
    std::optional<int64_t> totalAtEntry_;  // nothing while the stored total could not be read
    bool questionOpen_ = false;
    RestPanel exerciseRest_;
    Countdown roundRest_;

    engine::Group* header_ = nullptr;
    engine::Ref<engine::Button> back_;
    engine::Ref<engine::Group> exerciseView_;
    engine::Ref<engine::Button> countButton_;
    engine::Ref<engine::Group> overlay_;
    engine::Text* timeText_ = nullptr;
    engine::Rect* roundLine_ = nullptr;
};

}  // namespace app
