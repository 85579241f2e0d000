#pragma once
#include "app/data/exercise.h"
#include "engine/display/Group.h"
#include "engine/display/Sprite.h"

namespace app {

struct AppContext;

// Size of one frame of an exercise's animation on this screen: the catalogue's
// dp size times dp, cut to whole pixels.
engine::Vec2 exerciseFrameSize(const AppContext& ctx, const Exercise& exercise);

// The exercise's animation playing its first `frames` frames in a loop, drawn at
// width × height and centred on (0, 0) until moved.
engine::Sprite& addExerciseAnimation(engine::Group& parent, const Exercise& exercise, int frames, float width,
                                     float height);

}  // namespace app
