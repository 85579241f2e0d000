#pragma once
// Shapes that several pictures share: cloud, star, tick, round buttons, panels.
#include <cairo.h>

#include "Canvas.h"

namespace assetgen {

// A canvas for a picture of w x h dp at `scale` px per dp, drawn in dp units.
Canvas dpCanvas(int wDp, int hDp, int scale);
// A canvas for a picture of w x h dp whose drawing is made in the dp units of a boxW x boxH
// box stretched over it. A screen stretches a picture over the box it shows it in, so a
// picture made larger than the box it was drawn for looks as it did on every screen.
Canvas stretchedCanvas(int wDp, int hDp, int scale, double boxW, double boxH);

void starPath(cairo_t* cr, Vec2 c, double outer, double inner, int points = 5);
// A cloud whose bounding box is x, y, w, h (roughly 3:2).
void cloudPath(cairo_t* cr, double x, double y, double w, double h);
void strokePath(cairo_t* cr, double width, Colour colour);
// A rounded square tile with a top-lit gradient of `colour`.
void tile(cairo_t* cr, double side, Colour colour);
// A round orange button with a soft shadow: `pressed` sits lower and darker.
enum class Press { Up, Down };
void roundButton(cairo_t* cr, int widthPx, int heightPx, Vec2 centre, double radius, Press press);
// A white rounded panel with a soft shadow under it.
void floatingPanel(cairo_t* cr, int widthPx, int heightPx, double x, double y, double w, double h, double radius);

}  // namespace assetgen
