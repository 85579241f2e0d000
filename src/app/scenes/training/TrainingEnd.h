#pragma once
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
};

}  // namespace app
