#pragma once
// Draws a solved body: projects it through a camera (orthographic, turned and tilted)
// and paints its parts as flat capsules from back to front.
#include <cairo.h>

#include "Palette.h"
#include "Skeleton.h"
#include "Vec.h"

namespace assetgen {

// Orthographic camera: `yaw` turns the figure towards the viewer (0 = seen from its
// right side, 90 = seen from the front), `pitch` looks down on the floor.
struct Camera {
    double yaw = 0, pitch = 8;
    // x, y on screen (y up) and depth (larger is nearer).
    Vec3 project(Vec3 p) const;
};

struct Box {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    void add(double x, double y, double r = 0);
    void add(const Box& b);
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

// Camera plus the mapping of camera units to pixels.
struct View {
    Camera camera;
    double scale = 1;
    Vec2 origin;  // pixel position of the camera origin
    Vec2 toPixels(Vec3 world) const;
    // Fits `bounds` (camera units) into a w x h pixel rectangle, leaving `margin` of each side,
    // at no more than `maxScale` pixels per unit.
    static View fit(Camera camera, const Box& bounds, double w, double h, double margin, double maxScale = 1e9);
};

enum class FigureLook { Colour, Silhouette };

struct FigureStyle {
    FigureLook look = FigureLook::Colour;
    Colour silhouette = palette::white;  // fill of the silhouette look
    Colour cutout = palette::green;      // lines between parts of the silhouette, and its far side
    // The colour look with its outlines.
    static FigureStyle colour() { return {}; }
    static FigureStyle silhouetteOn(Colour tile) { return {FigureLook::Silhouette, palette::white, tile}; }
};

// Projected extent of the body in camera units, limbs' thickness included.
Box bounds(const Camera& camera, const Body& body);
void drawFigure(cairo_t* cr, const View& view, const Body& body, const FigureStyle& style);

}  // namespace assetgen
