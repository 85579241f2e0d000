// Side-menu icons: simple green glyphs on a 24 dp grid.
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "Jobs.h"
#include "Shapes.h"
#include "geometry.h"

namespace assetgen {

namespace {

namespace geo = geometry;
using namespace palette;
// Each channel is green's times 0.95, so its green channel drops from 189 to about 180.
const Colour kInk = green.darker(0.05);

// The outline takes 32 points in pairs, two on the inner radius and then two on the outer, which
// gives 8 teeth. The half-step shift in the angle centres the first valley on 0 degrees (points at
// -5.6 and 5.6) and the first tooth on 22.5.
void gear(cairo_t* cr) {
    const Vec2 c{12, 12};
    cairo_new_path(cr);
    for (int i = 0; i < 32; ++i) {
        const int tooth = (i / 2) % 2;
        const double a = (i - 0.5) * kPi / 16;
        const double r = tooth ? 10.2 : 7.6;
        cairo_line_to(cr, c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    cairo_close_path(cr);
    circlePath(cr, c, 3.4);
    // The hub circle lies inside the outline in the same path. Even-odd leaves it empty whichever
    // way the two are wound.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, kInk);
    cairo_fill(cr);
}

// Inner plates span x 3.5 to 7.5 and 16.5 to 20.5, outer ones 1 to 4 and 20 to 23. Each pair
// overlaps by half a unit so no seam shows, which needs the default winding rule: even-odd would
// cut the overlap out.
void dumbbell(cairo_t* cr) {
    fillCapsule(cr, {6, 12}, {18, 12}, 1.4, kInk);
    for (int s = -1; s <= 1; s += 2) {
        roundedRect(cr, 12 + s * 6.5 - 2, 5.5, 4, 13, 1.3);
        roundedRect(cr, 12 + s * 9.5 - 1.5, 8, 3, 8, 1.2);
    }
    setColour(cr, kInk);
    cairo_fill(cr);
}

void info(cairo_t* cr) {
    // The 2 wide stroke is centred on the radius, so the ring reaches 10.5 from the middle and
    // stays inside the grid.
    circlePath(cr, {12, 12}, 9.5);
    strokePath(cr, 2, kInk);
    fillCircle(cr, {12, 7.3}, 1.5, kInk);
    fillCapsule(cr, {12, 11}, {12, 17}, 1.2, kInk);
}

void cloud(cairo_t* cr) {
    cloudPath(cr, 1, 3, 22, 18);
    setColour(cr, kInk);
    cairo_fill(cr);
}

void trash(cairo_t* cr) {
    cairo_move_to(cr, 4.5, 6.5);
    cairo_line_to(cr, 19.5, 6.5);
    // A fresh move_to keeps the handle from being joined to the lid line, though both are painted
    // by one stroke.
    cairo_move_to(cr, 9.5, 6);
    cairo_line_to(cr, 10, 3.5);
    cairo_line_to(cr, 14, 3.5);
    cairo_line_to(cr, 14.5, 6);
    strokePath(cr, 1.8, kInk);
    cairo_move_to(cr, 6.3, 9);
    cairo_line_to(cr, 7.3, 20.5);
    cairo_line_to(cr, 16.7, 20.5);
    cairo_line_to(cr, 17.7, 9);
    cairo_close_path(cr);
    strokePath(cr, 1.8, kInk);
    for (double x : {10.0, 14.0}) {
        cairo_move_to(cr, x, 11.5);
        cairo_line_to(cr, x, 17.5);
    }
    // The ribs need their own stroke call because cairo applies one line width to a whole path.
    strokePath(cr, 1.5, kInk);
}

void history(cairo_t* cr) {
    cairo_new_path(cr);
    // The arc sweeps 340 degrees through the left, top and right. Angles grow clockwise here
    // because y points down, so the gap lies at the lower left, from about (6, 17.5) to (4.5,
    // 14.9).
    cairo_arc(cr, 12.5, 12, 8.5, radians(-200), radians(140));
    strokePath(cr, 2, kInk);
    cairo_move_to(cr, 1.8, 8);
    cairo_line_to(cr, 4.6, 11.6);
    cairo_line_to(cr, 7.6, 8.6);
    strokePath(cr, 2, kInk);
    cairo_move_to(cr, 12.5, 7.5);
    cairo_line_to(cr, 12.5, 12.5);
    cairo_line_to(cr, 15.8, 14.5);
    strokePath(cr, 2, kInk);
}

// A flexed arm: upper arm with the biceps raised, forearm up, fist on top.
void arm(cairo_t* cr) {
    cairo_move_to(cr, 3.5, 21.5);
    cairo_curve_to(cr, 3.5, 14.5, 7.5, 10, 11.5, 10.5);
    cairo_curve_to(cr, 13.3, 10.8, 14.4, 11.8, 15, 12.6);
    cairo_line_to(cr, 14.6, 9);
    cairo_curve_to(cr, 12.8, 8.4, 12.4, 5.4, 14, 3.8);
    cairo_curve_to(cr, 15.6, 2.2, 19.4, 2.4, 20.6, 4.6);
    cairo_curve_to(cr, 21.6, 6.8, 21, 8.8, 19.8, 9.6);
    cairo_line_to(cr, 20.4, 18.6);
    cairo_curve_to(cr, 20.4, 21, 18.6, 21.8, 16.4, 21.8);
    cairo_line_to(cr, 3.5, 21.8);
    cairo_close_path(cr);
    setColour(cr, kInk);
    cairo_fill(cr);
    // The crease of the elbow and the cuff of the fist.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_move_to(cr, 15.2, 12.4);
    cairo_curve_to(cr, 14.6, 14.6, 13.4, 15.6, 11.6, 16.2);
    cairo_move_to(cr, 15, 9.2);
    cairo_line_to(cr, 19.6, 9.8);
    // Under the CLEAR operator the stroke erases to transparency, so the colour passed here has no
    // effect.
    strokePath(cr, 1.1, kInk);
    // The operator stays set on the context, so without this anything drawn later would erase as
    // well.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void star(cairo_t* cr) {
    // The centre sits 0.8 below the middle of the grid; the top point lands at 12.8 - 10.5 = 2.3.
    starPath(cr, {12, 12.8}, 10.5, 4.6);
    setColour(cr, kInk);
    cairo_fill(cr);
}

// Draws a head centred on `at` and a half disc for the shoulders, all scaled by s. The shoulders'
// top is at 7.2 - 4.2 = 3 s below the head's centre and the head ends at 2.4 s, which leaves a gap
// of 0.6 s.
void person(cairo_t* cr, Vec2 at, double s) {
    fillCircle(cr, at, 2.4 * s, kInk);
    cairo_save(cr);
    cairo_new_path(cr);
    // From pi to 2 pi is the upper half of the circle, since y points down; close_path adds the
    // flat base.
    cairo_arc(cr, at.x, at.y + 7.2 * s, 4.2 * s, kPi, 2 * kPi);
    cairo_close_path(cr);
    setColour(cr, kInk);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A speech bubble with two people in it: the community page.
void community(cairo_t* cr) {
    roundedRect(cr, 2, 3, 20, 15, 4);
    cairo_move_to(cr, 6, 17);
    cairo_line_to(cr, 5, 22);
    cairo_line_to(cr, 11, 17.5);
    setColour(cr, kInk);
    // The tail is left open above, as cairo_fill closes each sub-path by itself.
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (double x : {8.7, 15.3}) {
        circlePath(cr, {x, 7.6}, 2.2);
        // Without a new sub-path cairo_arc would draw a line from the head's circle to the start
        // of the shoulders.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, 14.6, 3.8, kPi, 2 * kPi);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Three people, the middle one in front: the group page.
void group(cairo_t* cr) {
    person(cr, {6, 8.5}, 0.85);
    person(cr, {18, 8.5}, 0.85);
    // All three people share one colour, so the middle one needs a transparent rim to stand out.
    // The rim must be cut after the side people are drawn and before the middle one: its head
    // circle of 4.3 leaves 1.3 around the head of 1.25 * 2.4 = 3.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    circlePath(cr, {12, 8}, 4.3);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 12, 17.5, 7.3, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    person(cr, {12, 8}, 1.25);
}

}  // namespace

// Only queues the work: each job paints its own canvas when it is run. The job order follows
// geo::menuIcons, not the map.
void addMenuIcons(ImageJobs& jobs) {
    static const std::map<std::string_view, void (*)(cairo_t*)> glyphs{
        {"settings", gear}, {"fitness", dumbbell}, {"info", info},  {"cloud", cloud}, {"delete", trash},
        {"history", history}, {"arm", arm},       {"star", star},  {"vk", community}, {"fb", group}};
    for (std::string_view name : geo::menuIcons) {
        // A listed name without a glyph makes at() throw here, while queuing. The job captures the
        // function pointer by value, so it needs nothing from this call later.
        const auto glyph = glyphs.at(name);
        jobs.push_back({"images/leftmenu/" + std::string(name) + ".png", [glyph] {
                            Canvas c = dpCanvas(geo::kMenuIconDp, geo::kMenuIconDp, geo::kImageScale);
                            glyph(c.cr());
                            return c;
                        }});
    }
}

}  // namespace assetgen
