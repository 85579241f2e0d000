#pragma once
#include <memory>
#include <string_view>

#include "app/AppScene.h"
#include "app/utils/testEntryForm.h"
#include "app/utils/testRecord.h"

namespace app {

// The free max test from the side menu: the result goes into the total and the
// history, the program stays as it is, and the statistics open.
class MakeTestScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.maketest";

    using AppScene::AppScene;

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;

private:
    void recordResult(int n);

    std::unique_ptr<TestRecord> record_;
    std::unique_ptr<TestEntryForm> form_;
};

}  // namespace app
