// Language flags, simplified into discs with a white rim.
#include <cmath>
#include <map>
#include <string>

#include "Jobs.h"
#include "Shapes.h"
#include "geometry.h"

namespace assetgen {

namespace {

namespace geo = geometry;
constexpr double kSide = geo::kFlagDp;
// Radius of the flag itself. The rim adds 1.5, which leaves 1 dp free at the left and right.
constexpr double kR = kSide / 2 - 2.5;
// Raised by half a dp: the rim ends 0.5 dp from the top and 1.5 dp from the bottom, giving the
// shadow more room below.
const Vec2 kCentre{kSide / 2, kSide / 2 - 0.5};

// Divides the disc's diameter, not the canvas, into equal bands, so the outer ones are not lost
// outside the circle. With three bands they start at -kR, -kR/3 and +kR/3 from the centre. Along
// the other axis they cross the whole canvas, and the clip in flag() trims them.
void bands(cairo_t* cr, std::initializer_list<std::uint32_t> colours, bool vertical) {
    const double n = static_cast<double>(colours.size());
    int i = 0;
    for (std::uint32_t c : colours) {
        // The extra 0.01 makes neighbouring bands overlap slightly, so no hairline shows between
        // them.
        const double a = kCentre.x - kR + 2 * kR * i / n, len = 2 * kR / n + 0.01;
        if (vertical) cairo_rectangle(cr, a, 0, len, kSide);
        else cairo_rectangle(cr, 0, kCentre.y - kR + 2 * kR * i / n, kSide, len);
        setColour(cr, Colour::hex(c));
        cairo_fill(cr);
        ++i;
    }
}

void russia(cairo_t* cr) { bands(cr, {0xFFFFFF, 0x0039A6, 0xD52B1E}, false); }
void ukraine(cairo_t* cr) { bands(cr, {0x0057B7, 0xFFD700}, false); }
void poland(cairo_t* cr) { bands(cr, {0xFFFFFF, 0xDC143C}, false); }
void italy(cairo_t* cr) { bands(cr, {0x009246, 0xFFFFFF, 0xCE2B37}, true); }
void france(cairo_t* cr) { bands(cr, {0x0055A4, 0xFFFFFF, 0xEF4135}, true); }

void spain(cairo_t* cr) {
    // Yellow is listed twice to get a middle band twice as tall as each red one.
    bands(cr, {0xAA151B, 0xF1BF00, 0xF1BF00, 0xAA151B}, false);
    roundedRect(cr, kCentre.x - 9.5, kCentre.y - 4.5, 6, 8, 2.2);  // a hint of the arms
    setColour(cr, Colour::hex(0xAA151B).withAlpha(0.85));
    cairo_fill(cr);
}

void turkey(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, kSide, kSide);
    setColour(cr, Colour::hex(0xE30A17));
    cairo_fill(cr);
    fillCircle(cr, {kCentre.x - 3.5, kCentre.y}, 8.5, palette::white);
    // A red disc over the white one leaves the crescent. Measured from the centre, white spans -12
    // to 5 and red -8.3 to 5.5, so the crescent is 3.7 thick on the left and open on the right.
    fillCircle(cr, {kCentre.x - 1.4, kCentre.y}, 6.9, Colour::hex(0xE30A17));
    cairo_save(cr);
    cairo_translate(cr, kCentre.x + 6.5, kCentre.y);
    // The quarter turns cancel out, leaving a turn of 18 degrees.
    cairo_rotate(cr, -kPi / 2 + kPi / 10 + kPi / 2);
    starPath(cr, {0, 0}, 3.6, 1.45);
    // Cairo keeps the path when the state is restored, with its points already transformed, so the
    // star can be filled afterwards.
    cairo_restore(cr);
    setColour(cr, palette::white);
    cairo_fill(cr);
}

// Painted in layers, each covering part of the last: field, white diagonals, red diagonals, white
// cross, red cross. The narrower red leaves white edges of 2.3 dp along the diagonals and 2 dp
// along the cross.
void unitedKingdom(cairo_t* cr) {
    const Colour blue = Colour::hex(0x012169), red = Colour::hex(0xC8102E);
    cairo_rectangle(cr, 0, 0, kSide, kSide);
    setColour(cr, blue);
    cairo_fill(cr);
    auto diagonals = [&](double width, Colour c) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, kSide, kSide);
        cairo_move_to(cr, kSide, 0);
        cairo_line_to(cr, 0, kSide);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_width(cr, width);
        setColour(cr, c);
        cairo_stroke(cr);
    };
    diagonals(7, palette::white);
    diagonals(2.4, red);
    cairo_rectangle(cr, kCentre.x - 5, 0, 10, kSide);
    cairo_rectangle(cr, 0, kCentre.y - 5, kSide, 10);
    setColour(cr, palette::white);
    cairo_fill(cr);
    cairo_rectangle(cr, kCentre.x - 3, 0, 6, kSide);
    cairo_rectangle(cr, 0, kCentre.y - 3, kSide, 6);
    setColour(cr, red);
    cairo_fill(cr);
}

// The painter runs under a circular clip, so it may cover the whole square and still give a disc.
// The sheen comes last to lie over the flag, and under the same clip to stay off the rim.
Canvas flag(void (*paint)(cairo_t*)) {
    Canvas c = dpCanvas(geo::kFlagDp, geo::kFlagDp, geo::kImageScale);
    cairo_t* cr = c.cr();
    dropShadow(cr, c.width(), c.height(), [](cairo_t* m) { circlePath(m, kCentre, kR + 1.5); }, 2.4, 0, 0.9,
               palette::shadow.withAlpha(0.3));
    fillCircle(cr, kCentre, kR + 1.5, palette::white);
    cairo_save(cr);
    circlePath(cr, kCentre, kR);
    cairo_clip(cr);
    paint(cr);
    radialGradient(cr, {kCentre.x - 6, kCentre.y - 8}, kR * 1.6, palette::white.withAlpha(0.18), palette::white.withAlpha(0));
    cairo_paint(cr);
    cairo_restore(cr);
    return c;
}

}  // namespace

void addFlags(ImageJobs& jobs) {
    static const std::map<std::string_view, void (*)(cairo_t*)> painters{
        {"RUS", russia}, {"UA", ukraine}, {"PL", poland},  {"ES", spain},
        {"IT", italy},   {"FRA", france}, {"TUR", turkey}, {"ENG", unitedKingdom}};
    for (std::string_view code : geo::flagCodes) {
        // A code without a painter throws here, while jobs are being queued, not later during
        // drawing.
        const auto paint = painters.at(code);
        jobs.push_back({"images/leftmenu/flag_" + std::string(code) + ".png", [paint] { return flag(paint); }});
    }
}

}  // namespace assetgen
