#include "app/scenes/training/TrainingEnd.h"

#include "app/AppContext.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"

namespace app {

TrainingEnd::TrainingEnd(AppContext& ctx) : ctx_(ctx) {}

void TrainingEnd::finish(const TrainingState& state, TrainingEnding) {
    // The push-ups done join the all-time total; a refused write has told the user and the screen stays.
    const int64_t total = ctx_.store.get(statistic::total) + state.done;
    if (!ctx_.store.transaction([&](Batch& batch) { batch.set(statistic::total, total); })) return;
    ctx_.gotoScene(HomeScene::name, engine::SceneEffect::slideRight, 300);
}

}  // namespace app
