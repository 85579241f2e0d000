// The app's frame: header bar, buttons, panels, rows, entry field and widget sheets.
#include <cmath>
#include <string>

#include "Jobs.h"
#include "Shapes.h"
#include "geometry.h"

namespace assetgen {

namespace {

namespace geo = geometry;
using namespace palette;

Canvas header() {
    const auto& g = geo::picture("images/header.png");
    Canvas c = dpCanvas(g.w, g.h, geo::kImageScale);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, g.w, g.h);
    verticalGradient(cr, 0, g.h, green.lighter(0.08), green.darker(0.04));
    cairo_fill(cr);
    // Painted over the gradient's lowest 1.5 dp, so the bar's total height stays that of the
    // picture.
    cairo_rectangle(cr, 0, g.h - 1.5, g.w, 1.5);
    setColour(cr, greenDark);
    cairo_fill(cr);
    return c;
}

Canvas menuButton() {
    Canvas c = dpCanvas(56, 56, geo::kImageScale);
    cairo_t* cr = c.cr();
    // The bars lie at y = 21, 28 and 35, evenly about the middle of the 56 dp square, and are
    // stroked as one path.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, 17, 28 + i * 7);
        cairo_line_to(cr, 39, 28 + i * 7);
    }
    strokePath(cr, 2.8, white);
    return c;
}

Canvas backButton() {
    Canvas c = dpCanvas(56, 56, geo::kImageScale);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 38, 28);
    cairo_line_to(cr, 18, 28);
    // The head is one bent line through the tip, so its two arms are joined there; the shaft ends
    // at the same point.
    cairo_move_to(cr, 27, 19);
    cairo_line_to(cr, 18, 28);
    cairo_line_to(cr, 27, 37);
    strokePath(cr, 3, white);
    return c;
}

// The path selects the picture whose size is used, so each caller passes the path it writes to.
Canvas playButton(const std::string& path, Press press) {
    const auto& g = geo::picture(path);
    Canvas c = dpCanvas(g.w, g.h, geo::kImageScale);
    cairo_t* cr = c.cr();
    // All measures are given for a button 180 dp wide and scaled from there: a 90 dp picture gives
    // s = 0.5 and a radius of 40 dp.
    const double s = g.w / 180.0;
    const Vec2 centre{g.w / 2.0, g.h / 2.0 - 3 * s};
    roundButton(cr, c.width(), c.height(), centre, 80 * s, press);
    // The pressed triangle sinks by 2 units along with the button's pressed look.
    const double dy = press == Press::Down ? 2 * s : 0;
    // The triangle reaches 20 to the left and 32 to the right, which puts its centre of gravity
    // within 3 units of the button's centre. Centring its outline instead would make it look
    // shifted to the left.
    cairo_move_to(cr, centre.x - 20 * s, centre.y - 30 * s + dy);
    cairo_line_to(cr, centre.x - 20 * s, centre.y + 30 * s + dy);
    cairo_line_to(cr, centre.x + 32 * s, centre.y + dy);
    cairo_close_path(cr);
    setColour(cr, white);
    // The path is kept for the stroke, which thickens the triangle by half the line width, 4.5
    // units, on every side.
    cairo_fill_preserve(cr);
    strokePath(cr, 9 * s, white);
    return c;
}

// The button face, drawn in a 136 x 52 dp box: orange with a darker lip; a multiplying tint
// (red) keeps its shading.
Canvas popupButton() {
    const auto& g = geo::picture("images/popupbtn.png");
    const double boxW = 136, boxH = 52;
    // From here on coordinates are those of the 136 x 52 box, whatever size the picture has.
    Canvas c = stretchedCanvas(g.w, g.h, geo::kImageScale, boxW, boxH);
    cairo_t* cr = c.cr();
    const double x = 3, y = 2, w = boxW - 6, h = boxH - 6, r = 11;
    dropShadow(cr, c.width(), c.height(), [&](cairo_t* m) { roundedRect(m, x, y, w, h, r); }, 3.5, 0, 1.8,
               shadow.withAlpha(0.25));
    // The lip is the part of this dark shape that the face leaves uncovered. The dark shape ends
    // at y + h = 48 and the face at 45.5, so 2.5 dp show at the bottom.
    roundedRect(cr, x, y + 2, w, h - 2, r);
    setColour(cr, orangeDark);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h - 2.5, r);
    verticalGradient(cr, y, y + h, orangeLight, orange);
    cairo_fill(cr);
    // The highlight runs 1 dp inside the face on all sides: the height is the face's h - 2.5 less
    // 2, and the radius shrinks by the same 1 dp to keep the corners parallel.
    roundedRect(cr, x + 1, y + 1, w - 2, h - 4.5, r - 1);
    strokePath(cr, 1, white.withAlpha(0.22));
    return c;
}

// A white panel, drawn in a 328 x 360 dp box.
Canvas cloudPanel() {
    const auto& g = geo::picture("images/cloudbg.png");
    const double boxW = 328, boxH = 360;
    Canvas c = stretchedCanvas(g.w, g.h, geo::kImageScale, boxW, boxH);
    // The margins are 8 dp at the sides, 6 above and 10 below.
    floatingPanel(c.cr(), c.width(), c.height(), 8, 6, boxW - 16, boxH - 16, 14);
    return c;
}

Canvas popupPanel() {
    const auto& g = geo::picture("images/popupbg.png");
    Canvas c = dpCanvas(g.w, g.h, geo::kImageScale);
    cairo_t* cr = c.cr();
    const double x = 14, y = 8, w = g.w - 28, h = g.h - 22, r = 16;
    floatingPanel(cr, c.width(), c.height(), x, y, w, h, r);
    cairo_save(cr);
    // The panel's own outline serves as the clip, so the green strip follows the rounded top
    // corners. The strip is only 6 dp tall against a radius of 16, and unclipped it would stick
    // out at both ends.
    roundedRect(cr, x, y, w, h, r);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y, w, 6);
    setColour(cr, green);
    cairo_fill(cr);
    cairo_restore(cr);
    return c;
}

Canvas panelBar() {
    const auto& g = geo::picture("images/panelbar.png");
    Canvas c = dpCanvas(g.w, g.h, geo::kImageScale);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, g.w, g.h);
    // The gradient runs from the top left corner to the bottom right one, so it is built by hand.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, g.w, g.h);
    cairo_pattern_add_color_stop_rgb(p, 0, greenLight.r, greenLight.g, greenLight.b);
    cairo_pattern_add_color_stop_rgb(p, 1, greenDark.r, greenDark.g, greenDark.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // Cairo holds its own reference to a pattern while it is the source; this releases the one
    // from creation, which would otherwise leak.
    cairo_pattern_destroy(p);
    // The circles run past the edges of the bar on purpose of shape: only arcs of them show, and
    // where two overlap the white adds up.
    fillCircle(cr, {g.w - 30.0, 24}, 70, white.withAlpha(0.08));
    fillCircle(cr, {g.w - 90.0, g.h + 10.0}, 56, white.withAlpha(0.06));
    fillCircle(cr, {g.w - 8.0, g.h - 20.0}, 30, white.withAlpha(0.07));
    return c;
}

// A full-width white row with a hairline under it, drawn `boxH` dp tall.
Canvas row(const std::string& path, Colour accent, double boxH) {
    const auto& g = geo::picture(path);
    // The width is kept and only the height may be stretched, from boxH to that of the picture.
    // With boxH equal to the picture's height nothing is stretched.
    Canvas c = stretchedCanvas(g.w, g.h, geo::kImageScale, g.w, boxH);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, g.w, boxH);
    verticalGradient(cr, 0, boxH, white, Colour::hex(0xFAFBFC));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, boxH - 1, g.w, 1);
    setColour(cr, line);
    cairo_fill(cr);
    // An accent with zero alpha means a row without a bar. The bar stops 1 dp early so that the
    // hairline runs the full width.
    if (accent.a > 0) {
        cairo_rectangle(cr, 0, 0, 4, boxH - 1);
        setColour(cr, accent);
        cairo_fill(cr);
    }
    return c;
}

Canvas entryField() {
    const auto& g = geo::picture("images/enter_bg.png");
    Canvas c = dpCanvas(g.w, g.h, geo::kImageScale);
    cairo_t* cr = c.cr();
    const double x = 4, y = 6, w = g.w - 8, h = g.h - 12, r = 10;
    roundedRect(cr, x, y, w, h, r);
    setColour(cr, Colour::hex(0xF7F9FA));
    // The path is kept for the outline, whose 1.5 dp line is centred on the edge, half inside and
    // half outside.
    cairo_fill_preserve(cr);
    setColour(cr, greyLight);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    // Clipping to the field makes the green line follow the lower corners. It covers the inner
    // half of the grey outline there and leaves the outer half visible.
    roundedRect(cr, x, y, w, h, r);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y + h - 3, w, 3);
    setColour(cr, green);
    cairo_fill(cr);
    cairo_restore(cr);
    return c;
}

// The round set counter, drawn in a 300 dp square.
Canvas setCircle() {
    const auto& g = geo::picture("images/circle.png");
    const double side = 300;
    Canvas c = stretchedCanvas(g.w, g.h, geo::kImageScale, side, side);
    cairo_t* cr = c.cr();
    // The disc has a radius of 138 and is raised by 4, leaving 8 dp above it and 16 below, where
    // the shadow falls.
    const Vec2 centre{side / 2, side / 2 - 4};
    const double r = side / 2 - 12;
    dropShadow(cr, c.width(), c.height(), [&](cairo_t* m) { circlePath(m, centre, r); }, 14, 0, 6, shadow.withAlpha(0.28));
    circlePath(cr, centre, r);
    // The light spot sits up and to the left. Its centre is about 0.46 r from the disc's and its
    // radius is 0.1 r, so it stays inside the outer circle; only then does the gradient colour the
    // whole disc.
    cairo_pattern_t* p = cairo_pattern_create_radial(centre.x - r * 0.3, centre.y - r * 0.35, r * 0.1, centre.x, centre.y, r);
    cairo_pattern_add_color_stop_rgb(p, 0, orangeLight.r, orangeLight.g, orangeLight.b);
    cairo_pattern_add_color_stop_rgb(p, 0.7, orange.r, orange.g, orange.b);
    cairo_pattern_add_color_stop_rgb(p, 1, orangeDark.r, orangeDark.g, orangeDark.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The ring's line covers radii from 124.5 to 127.5, well inside the edge.
    circlePath(cr, centre, r - 12);
    strokePath(cr, 3, white.withAlpha(0.45));
    return c;
}

// A white sign-in button: a round badge with a person and the words "Sign in".
Canvas signInButton(const std::string& path, Press press) {
    const auto& g = geo::picture(path);
    Canvas c = dpCanvas(g.w, g.h, geo::kImageScale);
    cairo_t* cr = c.cr();
    const bool down = press == Press::Down;
    // Pressed, the button moves down by 1 dp and its shadow gets smaller, while width and height
    // stay the same. Everything below is placed from x and y, so badge and words move with it.
    const double x = 3, y = down ? 4 : 3, w = g.w - 6, h = g.h - 8, r = 10;
    dropShadow(cr, c.width(), c.height(), [&](cairo_t* m) { roundedRect(m, x, y, w, h, r); }, down ? 2 : 4, 0, down ? 1 : 2,
               shadow.withAlpha(0.25));
    roundedRect(cr, x, y, w, h, r);
    setColour(cr, down ? Colour::hex(0xE9EDF0) : white);
    cairo_fill(cr);
    // The badge is centred in a square of side h at the left end, with 6 dp free around it.
    const Vec2 badge{x + h / 2, y + h / 2};
    fillCircle(cr, badge, h / 2 - 6, green);
    // The head spans -9 to 0 from the badge's centre and the shoulders begin at 1, which leaves a
    // narrow green gap as the neck.
    fillCircle(cr, badge + Vec2{0, -4.5}, 4.5, white);
    cairo_save(cr);
    // The shoulders are a circle reaching 21 dp below the centre; the clip cuts it to the badge's
    // round edge.
    circlePath(cr, badge, h / 2 - 6);
    cairo_clip(cr);
    fillCircle(cr, badge + Vec2{0, 11}, 10, white);
    cairo_restore(cr);
    // Face and size must be set before the words are measured, as the extents depend on both.
    cairo_select_font_face(cr, "Roboto", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 17);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, "Sign in", &ext);
    // Centres the words in the space right of the badge's square, then moves them 4 dp left. With
    // w = 234, h = 40 and words 60 wide, they start at 3 + 40 + 67 - 4 = 106.
    const double textX = x + h + (w - h - ext.x_advance) / 2 - 4;
    // Cairo places text by its baseline, so the point lies 6 dp below the middle to centre the
    // letters by eye.
    cairo_move_to(cr, textX, y + h / 2 + 6);
    setColour(cr, text);
    cairo_show_text(cr, "Sign in");
    return c;
}

// Frames: off (an empty box), on (a green box with a tick); each drawn in a 50 dp square.
Canvas switchSheet() {
    const geo::Sheet& s = geo::switchSheet;
    const double frame = 50;
    Canvas c = stretchedCanvas(s.frameW * s.columns, s.frameH * s.rows, s.scale, frame * s.columns, frame * s.rows);
    cairo_t* cr = c.cr();
    // The frame number is the switch's state, 0 for off and 1 for on. Both lie in one row, so the
    // sheet needs two columns.
    for (int f = 0; f < 2; ++f) {
        // The 30 dp box has 10 dp free on every side, which gives the shadow room inside its own
        // frame.
        const double x = f * frame + 10, y = 10, side = 30, r = 8;
        dropShadow(cr, c.width(), c.height(), [&](cairo_t* m) { roundedRect(m, x, y, side, side, r); }, 3, 0, 1.2,
                   shadow.withAlpha(0.18));
        roundedRect(cr, x, y, side, side, r);
        if (f == 0) {
            setColour(cr, white);
            cairo_fill_preserve(cr);
            setColour(cr, Colour::hex(0xB7C0C7));
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        } else {
            verticalGradient(cr, y, y + side, greenLight, greenDark);
            cairo_fill(cr);
            // The tick spans 8 to 23 across and 10 to 21 down, centred on 15.5 both ways, just off
            // the middle of the box.
            cairo_move_to(cr, x + 8, y + 15.5);
            cairo_line_to(cr, x + 13.5, y + 21);
            cairo_line_to(cr, x + 23, y + 10);
            strokePath(cr, 3.6, white);
        }
    }
    return c;
}

// Frames: normal, minus unavailable, plus unavailable, minus pressed, plus pressed.
Canvas stepperSheet() {
    const geo::Sheet& s = geo::stepperSheet;
    Canvas c = dpCanvas(s.frameW * s.columns, s.frameH * s.rows, s.scale);
    cairo_t* cr = c.cr();
    enum class Half { Normal, Unavailable, Pressed };
    // One row for each frame in sheet order, with the minus half first and the plus half second.
    // Changing the order changes which picture a frame number shows.
    const Half states[5][2] = {{Half::Normal, Half::Normal},
                               {Half::Unavailable, Half::Normal},
                               {Half::Normal, Half::Unavailable},
                               {Half::Pressed, Half::Normal},
                               {Half::Normal, Half::Pressed}};
    for (int f = 0; f < 5; ++f) {
        const double x = f * s.frameW + 4, y = 5, w = s.frameW - 8, h = s.frameH - 11, r = 11;
        dropShadow(cr, c.width(), c.height(), [&](cairo_t* m) { roundedRect(m, x, y, w, h, r); }, 3, 0, 1.5,
                   shadow.withAlpha(0.22));
        for (int side = 0; side < 2; ++side) {
            cairo_save(cr);
            // Each half is a plain rectangle clipped to the whole button, so its outer corners are
            // rounded while the edge in the middle stays straight.
            roundedRect(cr, x, y, w, h, r);
            cairo_clip(cr);
            cairo_rectangle(cr, x + side * w / 2, y, w / 2, h);
            const Half state = states[f][side];
            if (state == Half::Unavailable) setColour(cr, greyLight);
            else if (state == Half::Pressed) verticalGradient(cr, y, y + h, orangeDark, orangeDark.darker(0.12));
            else verticalGradient(cr, y, y + h, orangeLight, orange);
            cairo_fill(cr);
            cairo_restore(cr);
            const Colour glyph = state == Half::Unavailable ? grey.lighter(0.2) : white;
            // The middle of the half: with w = 100 the signs stand at x + 25 and x + 75.
            const Vec2 mid{x + w / 4 + side * w / 2, y + h / 2};
            cairo_move_to(cr, mid.x - 8, mid.y);
            cairo_line_to(cr, mid.x + 8, mid.y);
            // Both halves get the horizontal bar; the second adds a vertical one, turning the
            // minus into a plus.
            if (side == 1) {
                cairo_move_to(cr, mid.x, mid.y - 8);
                cairo_line_to(cr, mid.x, mid.y + 8);
            }
            strokePath(cr, 3.4, glyph);
        }
        // Drawn after both halves so that it lies over the seam between them, ending 7 dp short of
        // the top and bottom.
        cairo_move_to(cr, x + w / 2, y + 7);
        cairo_line_to(cr, x + w / 2, y + h - 7);
        strokePath(cr, 1.2, white.withAlpha(0.7));
    }
    return c;
}

}  // namespace

// Pictures that share a drawing function are wrapped in lambdas giving the path and state. The
// path is written twice, as output file and as key for the size, and both must agree.
void addFramePieces(ImageJobs& jobs) {
    jobs.push_back({"images/header.png", header});
    jobs.push_back({"images/bok_menu.png", menuButton});
    jobs.push_back({"images/nazad.png", backButton});
    jobs.push_back({"images/playn.png", [] { return playButton("images/playn.png", Press::Up); }});
    jobs.push_back({"images/play.png", [] { return playButton("images/play.png", Press::Down); }});
    jobs.push_back({"images/btn-play.png", [] { return playButton("images/btn-play.png", Press::Up); }});
    jobs.push_back({"images/popupbtn.png", popupButton});
    jobs.push_back({"images/cloudbg.png", cloudPanel});
    jobs.push_back({"images/popupbg.png", popupPanel});
    jobs.push_back({"images/panelbar.png", panelBar});
    // Takes its height from the picture, so this row is drawn unstretched; the next is laid out 72
    // dp tall and fitted to its picture.
    jobs.push_back({"images/needto.png", [] { return row("images/needto.png", green, geo::picture("images/needto.png").h); }});
    jobs.push_back({"images/programbg.png", [] { return row("images/programbg.png", white.withAlpha(0), 72); }});
    jobs.push_back({"images/enter_bg.png", entryField});
    jobs.push_back({"images/circle.png", setCircle});
    // The name ending in 2 is the raised button and the one without it the pressed button.
    jobs.push_back({"images/googlebtn2.png", [] { return signInButton("images/googlebtn2.png", Press::Up); }});
    jobs.push_back({"images/googlebtn.png", [] { return signInButton("images/googlebtn.png", Press::Down); }});
    const auto& toggle = geo::switchSheet;
    const auto& stepper = geo::stepperSheet;
    // Grid and scale come from the same record the drawing function reads, so the job's
    // description matches the sheet's layout.
    jobs.push_back({std::string(toggle.path), switchSheet, toggle.columns, toggle.rows, toggle.scale});
    jobs.push_back({std::string(stepper.path), stepperSheet, stepper.columns, stepper.rows, stepper.scale});
}

}  // namespace assetgen
