/*
 * Hands a finished training over to a TrainingOutcome, which does the writing and shows the
 * popups. The settings are read in the constructor and the training's state is copied in finish,
 * so the outcome no longer depends on the screen's live values.
 */
#include "app/scenes/training/TrainingEnd.h"

#include "app/AppContext.h"

namespace app {

TrainingEnd::TrainingEnd(AppContext& ctx) : ctx_(ctx), settings_(TrainingStartSettings::read(ctx.store)) {}

void TrainingEnd::finish(const TrainingState& state, TrainingEnding how) {
    // A training ends once.
    if (outcome_) return;
    // Kept as a member because the outcome's popup listeners hold its this pointer and run after
    // finish has returned.
    outcome_ = std::make_unique<TrainingOutcome>(ctx_, FinishedTraining{.done = state.done,
                                                                        .target = state.dayTarget,
                                                                        .sets = state.targets,
                                                                        .program = state.program,
                                                                        .day = state.day,
                                                                        .dayCount = state.dayCount,
                                                                        .level = state.level,
                                                                        .startSeconds = state.startTime,
                                                                        .startDate = state.startDate,
                                                                        .settings = settings_});
    // Only the first path can lead to a completed training; the other is not completed whatever
    // the count.
    if (how == TrainingEnding::lastSetFinished)
        outcome_->lastSetFinished();
    else
        outcome_->endedByQuestion();
}

}  // namespace app
