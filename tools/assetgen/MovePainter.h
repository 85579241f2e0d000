#pragma once
// Paints the frames of a move: solves every frame's body once, fits all of them into
// one view (so the figure does not jump between frames) and draws floor and figure.
#include <cairo.h>

#include <vector>

#include "FigurePainter.h"
#include "Move.h"

namespace assetgen {

enum class Floor { Drawn, Hidden };
// Where the figure sits in its rectangle: centred, or standing on the bottom edge.
enum class Placement { Centre, Bottom };

class MovePainter {
public:
    // Samples `frames` evenly spaced moments of the loop (one when the move is a still).
    MovePainter(const Move& move, int frames);
    // Solves the single moment t of the loop.
    MovePainter(const Move& move, double t);

    // The view that fits every frame, floor included, into w x h pixels; `maxScale` caps the
    // pixels per body unit so compact poses are not blown up.
    View fit(double w, double h, double margin, Floor floor, Placement placement = Placement::Centre,
             double maxScale = 1e9) const;
    void drawFrame(cairo_t* cr, const View& view, int frame, const FigureStyle& style, Floor floor) const;

private:
    void measureFloor();
    void drawMat(cairo_t* cr, const View& view) const;
    void drawShadow(cairo_t* cr, const View& view, const Body& body) const;

    const Move& move_;
    std::vector<Body> bodies_;
    double matX0_ = 0, matX1_ = 0, matHalfZ_ = 0;
};

}  // namespace assetgen
