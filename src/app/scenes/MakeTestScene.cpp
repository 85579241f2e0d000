/*
 * Runs the free max test: the entry form hands its number to recordResult(), which opens the
 * statistics only when the write succeeded, so after a refused one the scene stays for another
 * try.
 */
#include "app/scenes/MakeTestScene.h"

#include "app/scenes/StatisticsScene.h"

namespace app {

void MakeTestScene::create(const nlohmann::json&) {
    // The free test sets no reminder.
    record_ = std::make_unique<TestRecord>(ctx, std::nullopt);
    form_ = std::make_unique<TestEntryForm>(ctx, view(), [this](int n) { recordResult(n); });
}

void MakeTestScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::did) form_->focus();
}

void MakeTestScene::hide(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::will) form_->releaseKeyboard();
}

void MakeTestScene::recordResult(int n) {
    if (record_->record(n)) ctx.gotoScene(StatisticsScene::name);
}

}  // namespace app
