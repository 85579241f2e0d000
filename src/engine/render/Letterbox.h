#pragma once
#include "engine/Geometry.h"

namespace engine {

// Where a canvas of fixed size sits in a window of any size: scaled as large as
// it fits whole, keeping its proportions, centred, with bars on the sides left over.
class Letterbox {
public:
    // The canvas's place in the window, in window pixels.
    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
    };

    Letterbox(int canvasWidth, int canvasHeight);
    void fit(int windowWidth, int windowHeight);
    const Area& area() const { return area_; }
    // A window point in canvas coordinates; a point on a bar lies outside the canvas.
    Vec2 toCanvas(Vec2 windowPoint) const;
    bool onCanvas(Vec2 windowPoint) const;

private:
    int canvasW_, canvasH_;
    Area area_;
};

}  // namespace engine
