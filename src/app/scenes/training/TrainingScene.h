#pragma once
#include <memory>
#include <string_view>

#include "app/AppScene.h"
#include "app/scenes/training/TrainingEnd.h"
#include "app/scenes/training/TrainingState.h"
#include "engine/display/Text.h"
#include "engine/widgets/Button.h"

namespace app {

class InfoPopup;
class RepCounter;
class RestPanel;

// One training day of the user's program, set by set: the target in a big circle,
// the day's sets and planned total in the band, plus and minus, and a rest panel
// with its countdown between two sets. In auto mode the repetitions are counted by
// the proximity sensor or by touches.
class TrainingScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.training";

    explicit TrainingScene(AppContext& ctx);
    ~TrainingScene() override;

    void create(const nlohmann::json& params) override;
    void hide(engine::ScenePhase phase) override;
    // The back key does nothing on this screen.
    void onBack() override {}
    bool closeOwnPopup() override;

private:
    enum class Mode { manual, automatic };

    bool start();
    void buildFixedPart();
    void addBottomPanel();
    void buildSet();
    void addSetsRow(engine::Group& parent);
    void addSetButton(engine::Group& parent);
    void addPlusMinus(engine::Group& parent);
    void addEndTrainingButton(engine::Group& parent);
    void showSetNumber();
    void change(int by);
    void countRepetition();
    void finishSet();
    void startRest();
    void decorateRest(engine::Group& panel);
    void askToEnd();
    void over(TrainingEnding how);
    void leaveWithoutTrace();

    TrainingState state_;
    Mode mode_ = Mode::manual;
    int shown_ = 0;  // the set button's number: the target, or in auto mode the repetitions left
    bool vibro_ = true;
    bool over_ = false;

    std::unique_ptr<TrainingEnd> end_;
    std::unique_ptr<RepCounter> counter_;
    std::unique_ptr<RestPanel> rest_;
    std::unique_ptr<InfoPopup> hint_;

    engine::Button* back_ = nullptr;
    engine::Text* planned_ = nullptr;
    float bandTop_ = 0, bandBottom_ = 0, promptBottom_ = 0, panelTop_ = 0, panelBottom_ = 0;
    engine::Group* setLayer_ = nullptr;   // rebuilt for every set
    engine::Group* restLayer_ = nullptr;  // above everything of the screen
    engine::Group* set_ = nullptr;
    engine::Button* setButton_ = nullptr;
    engine::Text* setNumber_ = nullptr;
    engine::Text* rowCurrent_ = nullptr;
    engine::Button* endButton_ = nullptr;
    std::vector<engine::Button*> plusMinus_;
};

}  // namespace app
