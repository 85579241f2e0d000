#pragma once
// Cairo helpers shared by every picture: an owned image surface, rounded shapes,
// gradients and a blurred drop shadow.
#include <cairo.h>

#include <functional>
#include <memory>

#include "Palette.h"
#include "Vec.h"

namespace assetgen {

// An ARGB image surface with its drawing context.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0, height_ = 0;
};

// The picture at num/den of its size across and down (both sizes must scale to whole
// pixels), each pixel the mean of the part of the picture it covers, its pixels weighed
// by how much of each lies under it. Means of premultiplied samples: a see-through pixel
// adds no colour to its opaque neighbours.
Canvas shrunk(const Canvas& full, int num, int den);

using PathFn = std::function<void(cairo_t*)>;

void setColour(cairo_t* cr, Colour c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circlePath(cairo_t* cr, Vec2 c, double r);
void fillCircle(cairo_t* cr, Vec2 c, double r, Colour colour);
// A line segment with round ends, `r` its half width.
void fillCapsule(cairo_t* cr, Vec2 a, Vec2 b, double r, Colour colour);
// Sets a top-to-bottom gradient as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);
// Sets a radial gradient from `inner` at the centre to `outer` at radius r.
void radialGradient(cairo_t* cr, Vec2 centre, double r, Colour inner, Colour outer);
// Paints the blurred shape of `path`, moved by (dx, dy), in `colour` under what is drawn next.
// Sizes are in the context's user units; width and height are the surface's pixels.
void dropShadow(cairo_t* cr, int width, int height, const PathFn& path, double blur, double dx, double dy, Colour colour);

}  // namespace assetgen
