#pragma once
// A move: a loop of key poses seen through one camera on one kind of floor. Frames
// sample the loop evenly; a smooth cyclic spline runs through the keys, so the last
// frame flows into the first.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FigurePainter.h"
#include "Skeleton.h"

namespace assetgen {

enum class Ground { Shadow, Mat };

struct Move {
    std::vector<Pose> keys;   // evenly spaced over one loop
    Camera camera;
    Ground ground = Ground::Shadow;
    double iconTime = 0;      // the moment of the loop that the exercise icon shows
    std::optional<Camera> iconCamera{};  // a better angle for the icon, when the move's own is not

    // The move as its icon shows it.
    Move forIcon() const;

    Pose at(double t) const;  // t in [0, 1) over the loop
};

using MoveBook = std::map<std::string, Move, std::less<>>;
// The move of `id` in `book`; an unknown id is a programming error and aborts.
const Move& lookUp(const MoveBook& book, std::string_view id, std::string_view kind);

// The moves by catalogue id.
const Move& exerciseMove(std::string_view id);
const Move& warmupMove(std::string_view id);
const Move& stretchMove(std::string_view id);

}  // namespace assetgen
