/*
 * Turns an exercise's catalogue data into pixel sizes and into a looping sprite that is already
 * playing when the caller gets it.
 */
#include "app/utils/exerciseAnimation.h"

#include <cmath>

#include "app/AppContext.h"

namespace app {

engine::Vec2 exerciseFrameSize(const AppContext& ctx, const Exercise& exercise) {
    return {std::floor(float(exercise.frameWidthDp) * ctx.dp), std::floor(float(exercise.frameHeightDp) * ctx.dp)};
}

engine::Sprite& addExerciseAnimation(engine::Group& parent, const Exercise& exercise, int frames, float width,
                                     float height) {
    engine::ImageSheet sheet{exercise.sheetPath(), exercise.columns, exercise.rows, exercise.frames};
    // The pass time follows the looped count, not exercise.frames, which only describes how the
    // sheet is cut.
    auto& sprite = parent.add<engine::Sprite>(
        sheet, std::vector<engine::Sequence>{{"loop", 1, frames, animationPassMs(frames)}}, width, height);
    sprite.play();
    return sprite;
}

}  // namespace app
