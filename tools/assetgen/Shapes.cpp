/*
 * Shared drawing helpers in three layers: canvases scaled so that callers draw in their own units,
 * path builders that leave filling to the caller, and finished pieces such as tiles, buttons and
 * panels that paint themselves. The finished pieces paint their shadow, where they have one,
 * before the face that covers it.
 */
#include "Shapes.h"

#include <cmath>

namespace assetgen {

Canvas dpCanvas(int wDp, int hDp, int scale) {
    Canvas c(wDp * scale, hDp * scale);
    cairo_scale(c.cr(), scale, scale);
    return c;
}

// The scales multiply: a box 200 wide on 100 dp at scale 3 makes one unit 1.5 pixels. Width and
// height scale separately, so shapes may be distorted.
Canvas stretchedCanvas(int wDp, int hDp, int scale, double boxW, double boxH) {
    Canvas c = dpCanvas(wDp, hDp, scale);
    cairo_scale(c.cr(), wDp / boxW, hDp / boxH);
    return c;
}

void starPath(cairo_t* cr, Vec2 c, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    // Outer and inner corners alternate, starting with an outer one straight up; five points give
    // ten corners 36 degrees apart.
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -kPi / 2 + i * kPi / points;
        const double r = i % 2 ? inner : outer;
        cairo_line_to(cr, c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    cairo_close_path(cr);
}

void cloudPath(cairo_t* cr, double x, double y, double w, double h) {
    // Width alone sets the size, and h only places the base. The shape spans y + h - 41u to y + h
    // - 2u, so for w = 22 and h = 18 it is about 14.3 tall.
    const double u = w / 60;
    circlePath(cr, {x + 17 * u, y + h - 16 * u}, 13 * u);
    circlePath(cr, {x + 32 * u, y + h - 24 * u}, 17 * u);
    circlePath(cr, {x + 46 * u, y + h - 15 * u}, 12 * u);
    roundedRect(cr, x + 4 * u, y + h - 26 * u, 52 * u, 24 * u, 12 * u);
}

void strokePath(cairo_t* cr, double width, Colour colour) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, colour);
    // Stroking also clears the path, so the next shape starts empty.
    cairo_stroke(cr);
}

void tile(cairo_t* cr, double side, Colour colour) {
    const double inset = side * 0.03;
    roundedRect(cr, inset, inset, side - 2 * inset, side - 2 * inset, side * 0.22);
    verticalGradient(cr, 0, side, colour.lighter(0.22), colour.darker(0.12));
    cairo_fill(cr);
}

void roundButton(cairo_t* cr, int widthPx, int heightPx, Vec2 centre, double radius, Press press) {
    const bool down = press == Press::Down;
    // A pressed button shrinks and sinks but stays within its released outline: at radius 100 its
    // lower edge is at 2.5 + 97 = 99.5.
    const Vec2 c = down ? centre + Vec2{0, radius * 0.025} : centre;
    const double r = down ? radius * 0.97 : radius;
    dropShadow(cr, widthPx, heightPx, [&](cairo_t* m) { circlePath(m, c, r); }, radius * (down ? 0.05 : 0.1), 0,
               radius * (down ? 0.02 : 0.05), palette::shadow.withAlpha(down ? 0.3 : 0.28));
    circlePath(cr, c, r);
    const Colour top = down ? palette::orange.darker(0.05) : palette::orangeLight;
    const Colour bottom = down ? palette::orangeDark.darker(0.12) : palette::orangeDark;
    verticalGradient(cr, c.y - r, c.y + r, top, bottom);
    cairo_fill(cr);
    circlePath(cr, c, r * 0.9);
    strokePath(cr, r * 0.025, palette::white.withAlpha(down ? 0.25 : 0.35));
}

void floatingPanel(cairo_t* cr, int widthPx, int heightPx, double x, double y, double w, double h, double radius) {
    // The shadow's measures follow the corner radius, not the panel's size.
    dropShadow(cr, widthPx, heightPx, [&](cairo_t* m) { roundedRect(m, x, y, w, h, radius); }, radius * 0.8, 0,
               radius * 0.22, palette::shadow.withAlpha(0.2));
    roundedRect(cr, x, y, w, h, radius);
    setColour(cr, palette::white);
    cairo_fill(cr);
}

}  // namespace assetgen
