#pragma once
#include <string_view>

#include "app/AppScene.h"

namespace app {

// The level chooser: the twenty programs, each opening the program view. It stores
// nothing; whether the user is changing program after a test is only passed on.
class LevelChooserScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.firsttest";

    using AppScene::AppScene;

    // Level icon of program 1..20.
    static const char* levelIcon(int program);

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase) override;

private:
    void buildList();
    void drawRow(engine::Group& row, int index);

    bool isChange_ = false;
    engine::Ref<engine::DisplayObject> loading_;
};

}  // namespace app
