/*
 * Implements the shared context's deferred work: tasks wait for the next frame through the
 * runtime, and batches of rows collect in waitingRows_ until one such task, or a direct call of
 * commitWaitingRows(), hands them to the store.
 */
#include "app/AppContext.h"

#include <algorithm>
#include <utility>

#include "app/data/constants.h"
#include "app/data/store.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countdown.h"
#include "app/utils/cloudservice.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/gameService.h"
#include "app/utils/localize.h"
#include "app/utils/rate.h"

namespace app {

AppContext::AppContext(engine::Runtime& runtime, platform::Platform& platform, platform::Log& log, Store& store,
                       Config& config)
    : runtime(runtime), platform(platform), log(log), store(store), config(config) {}

// Defined here, where the types behind the unique_ptr members are complete.
AppContext::~AppContext() = default;

bool AppContext::TIMER_IS_ACTIVE() const {
    return std::any_of(countdowns_.begin(), countdowns_.end(), [](const Countdown* c) { return c->isRunning(); });
}

std::string AppContext::str(std::string_view key) const { return localize ? localize->getStr(key) : std::string(); }

void AppContext::commitAfterFrame(Batch rows) {
    if (rows.statements().empty()) return;
    waitingRows_.push_back(std::move(rows));
    // One task writes everything asked for until it runs.
    if (waitingRows_.size() > 1) return;
    afterFrame([this] { commitWaitingRows(); });
}

void AppContext::afterFrame(std::function<void()> task) {
    // The task holds lifetime_ weakly: once the context is gone, lock() gives null and the
    // captured this is not touched.
    runtime.afterNextFrame([task = std::move(task), alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.lock()) task();
    });
}

// The list is emptied before the first commit, so the next commitAfterFrame() schedules a new
// task; a task that finds the list empty does nothing.
void AppContext::commitWaitingRows() {
    // Each batch stays one transaction: a screen's rows land together or not at all.
    for (const Batch& rows : std::exchange(waitingRows_, {})) store.commit(rows);
}

}  // namespace app
