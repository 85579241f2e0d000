#pragma once
#include <memory>

#include "app/scenes/training/TrainingOutcome.h"
#include "app/scenes/training/TrainingState.h"

namespace app {

struct AppContext;

enum class TrainingEnding {
    lastSetFinished,  // the last set was finished
    endedByUser,      // the end-training question was answered yes after at least one set
};

// What follows a training: the total, the history, the progression and the way on.
// Made when the training starts, so that it reads the settings it needs then.
class TrainingEnd {
public:
    explicit TrainingEnd(AppContext& ctx);

    // Takes over once the training is over; the training screen does nothing more.
    void finish(const TrainingState& state, TrainingEnding how);

private:
    AppContext& ctx_;
    TrainingStartSettings settings_;
    std::unique_ptr<TrainingOutcome> outcome_;
};

}  // namespace app
