#pragma once
#include <memory>
#include <string_view>

#include "app/AppScene.h"
#include "engine/display/Image.h"

namespace app {

class RoutineFrame;

// The stretching after a training: nine stretches, one picture and one text each,
// at the user's own pace; it always ends on the home screen.
class StretchUpScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.stretchUp";
    static constexpr int stretchCount = 9;

    explicit StretchUpScene(AppContext& ctx);
    ~StretchUpScene() override;
    void create(const nlohmann::json& params) override;

private:
    void showStretch();
    void next();
    void back();

    std::unique_ptr<RoutineFrame> frame_;
    engine::Ref<engine::Image> picture_;
    int stretch_ = 1;
};

}  // namespace app
