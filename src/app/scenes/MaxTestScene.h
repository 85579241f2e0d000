#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "app/AppScene.h"
#include "app/utils/testEntryForm.h"
#include "app/utils/testRecord.h"

namespace app {

// The first max test: the entry form, then the result with the program that fits
// it, to accept or to replace by one chosen from the list.
class MaxTestScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.test";

    using AppScene::AppScene;

    // The program for a result: the first whose upper bound (5 × its number) reaches
    // it; none above 100.
    static std::optional<int> recommendedProgram(int result);

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;

private:
    void showResult(int n);
    void addRecommendation(float top, int n, int program);
    void addNoProgramNote(float top);
    void accept(int n, int program);
    void chooseFromList(int n);

    std::unique_ptr<TestRecord> record_;
    std::unique_ptr<TestEntryForm> form_;
};

}  // namespace app
