#pragma once
#include <string_view>

#include "app/AppScene.h"

namespace app {

struct MoreApp;

// The maker's other apps: a row each, opening the app when it is there and its
// store page otherwise.
class MoreAppsScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.moreapps";
    using AppScene::AppScene;

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase) override;

private:
    void buildList();
    void drawRow(engine::Group& row, const MoreApp& app);
    void open(const MoreApp& app);
};

}  // namespace app
