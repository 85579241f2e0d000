#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "app/AppScene.h"

namespace app {

// One program day by day with each day's set targets and total; the user takes it
// on from day 1 (the start button) or from a chosen day (a day row).
class ViewProgramScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.viewprogram";

    using AppScene::AppScene;

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    // Returns to the scene the program was opened from.
    void onBack() override;

private:
    enum class Chosen { fromStart, fromDayRow };

    void buildDays();
    void addDayRow(engine::Group& content, int day, float top);
    void askStart();
    void askDay(int day);
    // Asks with `no` and `yes`; the answer reaches this screen only while it is shown.
    void ask(const std::string& text, std::function<void(int index)> onAnswer);
    // Stores the program and the day; false when the store refused.
    bool takeOn(int day);
    void leave(Chosen chosen);

    int program_ = 0;
    bool isChange_ = false;
    bool programChangeWasSet_ = false;
    bool dayQuestionOpen_ = false;
    bool questionOpen_ = false;
    engine::Ref<engine::DisplayObject> startButton_;
};

}  // namespace app
