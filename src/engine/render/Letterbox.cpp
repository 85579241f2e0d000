/*
 * Fits a fixed canvas into a window and maps window points back; an 800x600 canvas in a 1000x600
 * window gets scale 1 and area {100, 0, 800, 600}.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox::Letterbox(int canvasWidth, int canvasHeight)
    : canvasW_(canvasWidth), canvasH_(canvasHeight), area_{0, 0, canvasWidth, canvasHeight} {}

void Letterbox::fit(int windowWidth, int windowHeight) {
    const double scale = std::min(double(windowWidth) / canvasW_, double(windowHeight) / canvasH_);
    // At least one pixel, as toCanvas divides by this size.
    const int w = std::max(1, int(std::lround(canvasW_ * scale)));
    const int h = std::max(1, int(std::lround(canvasH_ * scale)));
    area_ = {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

Vec2 Letterbox::toCanvas(Vec2 p) const {
    return {float((p.x - float(area_.x)) * float(canvasW_) / float(area_.w)),
            float((p.y - float(area_.y)) * float(canvasH_) / float(area_.h))};
}

bool Letterbox::onCanvas(Vec2 p) const {
    // The right and bottom edges are excluded, so accepted points map below the canvas size.
    return p.x >= float(area_.x) && p.x < float(area_.x + area_.w) && p.y >= float(area_.y) &&
           p.y < float(area_.y + area_.h);
}

}  // namespace engine
