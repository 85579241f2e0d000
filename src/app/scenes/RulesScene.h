#pragma once
#include <string_view>

#include "app/AppScene.h"

namespace app {

// The rules of the method, opened from the side menu: the push-up animation,
// the rules one paragraph per line, and the picture that asks to turn the phone.
class RulesScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.rules";

    using AppScene::AppScene;
    void create(const nlohmann::json& params) override;
};

}  // namespace app
