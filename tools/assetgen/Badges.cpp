// Trophy, status medals and the small pictograms beside numbers and buttons.
#include <cmath>
#include <cstdio>
#include <string>

#include "Jobs.h"
#include "Shapes.h"
#include "geometry.h"

namespace assetgen {

namespace {

namespace geo = geometry;
using namespace palette;

// The path is the key for the picture's size, so it must be the same one under which addBadges
// registers the job.
Canvas canvasFor(const char* path) {
    const auto& g = geo::picture(path);
    return dpCanvas(g.w, g.h, geo::kImageScale);
}

// A gold cup with handles on a stepped base, drawn in a 128 dp square.
Canvas trophy() {
    Canvas c = canvasFor("images/kubok.png");
    cairo_t* cr = c.cr();
    // Both axes are scaled by the width, which keeps the cup's proportions.
    cairo_scale(cr, geo::picture("images/kubok.png").w / 128.0, geo::picture("images/kubok.png").w / 128.0);
    cairo_save(cr);
    // Squeezing y to a quarter turns circle and gradient into a flat floor shadow. The centre is
    // multiplied by 4 to cancel this and land at y 118, and the radius of 40 becomes 10
    // vertically.
    cairo_scale(cr, 1, 0.25);
    radialGradient(cr, {64, 118 * 4}, 40, shadow.withAlpha(0.25), shadow.withAlpha(0));
    circlePath(cr, {64, 118 * 4}, 40);
    cairo_fill(cr);
    cairo_restore(cr);
    // Handles.
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 64 + s * 30, 28);
        cairo_curve_to(cr, 64 + s * 52, 26, 64 + s * 52, 58, 64 + s * 24, 66);
        strokePath(cr, 7, goldDark);
    }
    auto cup = [](cairo_t* m) {
        cairo_move_to(m, 30, 18);
        cairo_line_to(m, 98, 18);
        cairo_curve_to(m, 98, 58, 86, 78, 64, 80);
        cairo_curve_to(m, 42, 78, 30, 58, 30, 18);
        cairo_close_path(m);
    };
    cup(cr);
    // The gradient runs across the cup's full width, x 30 to 98, and stays alive to colour the
    // stem as well. The stem, at x 57 to 71, picks up only the stretch from about 0.40 to 0.60,
    // close to plain gold.
    cairo_pattern_t* p = cairo_pattern_create_linear(30, 0, 98, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, gold.lighter(0.35).r, gold.lighter(0.35).g, gold.lighter(0.35).b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, gold.r, gold.g, gold.b);
    cairo_pattern_add_color_stop_rgb(p, 1, goldDark.r, goldDark.g, goldDark.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    roundedRect(cr, 26, 14, 76, 8, 4);
    setColour(cr, gold.lighter(0.1));
    cairo_fill(cr);
    cairo_move_to(cr, 42, 30);
    cairo_curve_to(cr, 42, 50, 48, 62, 56, 70);
    strokePath(cr, 4, white.withAlpha(0.45));
    starPath(cr, {66, 44}, 12, 5);
    setColour(cr, white.withAlpha(0.9));
    cairo_fill(cr);
    // Stem and base.
    cairo_rectangle(cr, 57, 79, 14, 16);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The parts overlap slightly so that no seam shows: the stem runs from 79 to 95, this plate
    // from 93 to 101 and the base from 100.
    roundedRect(cr, 42, 93, 44, 8, 3);
    setColour(cr, goldDark);
    cairo_fill(cr);
    roundedRect(cr, 36, 100, 56, 16, 4);
    setColour(cr, Colour::hex(0x8D5A2B));
    cairo_fill(cr);
    roundedRect(cr, 48, 104, 32, 8, 2);
    setColour(cr, gold);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return c;
}

struct Metal {
    Colour light, base, dark;
};

// A rank chevron pointing up.
void chevron(cairo_t* cr, double y, Colour colour) {
    // The apex is at y and the arms end 6 lower. The x values are fixed around 32, the middle of
    // the medal.
    cairo_move_to(cr, 24, y + 6);
    cairo_line_to(cr, 32, y);
    cairo_line_to(cr, 40, y + 6);
    strokePath(cr, 3, colour);
}

// A closed padlock centred on a medal's face: a rounded body with a keyhole under its shackle.
void padlock(cairo_t* cr, Vec2 centre, Colour colour) {
    // An arc is joined by a line to any current point, so a leftover path has to be cleared first.
    cairo_new_path(cr);
    // Going from pi to 2 pi with y pointing down traces the upper half of the circle, left to
    // right. The two straight legs end 1 below the top of the body, which is filled later and
    // hides their ends.
    cairo_arc(cr, centre.x, centre.y - 2, 5, kPi, 2 * kPi);
    cairo_line_to(cr, centre.x + 5, centre.y + 1);
    cairo_move_to(cr, centre.x - 5, centre.y + 1);
    cairo_line_to(cr, centre.x - 5, centre.y - 2);
    strokePath(cr, 2.6, colour);
    roundedRect(cr, centre.x - 8, centre.y, 16, 12, 2.5);
    setColour(cr, colour);
    cairo_fill(cr);
    fillCircle(cr, {centre.x, centre.y + 5}, 1.8, Colour::hex(0xF1F3F5));
    cairo_rectangle(cr, centre.x - 0.8, centre.y + 5, 1.6, 4);
    setColour(cr, Colour::hex(0xF1F3F5));
    cairo_fill(cr);
}

// Rank 1, the medal still to be earned: dimmed grey with grey tails and a padlock on it;
// 2-4 bronze, silver, gold with one to three chevrons; 5 gold with a star; 6 gold with a
// star, a laurel and a crown.
Canvas medal(int rank) {
    Canvas c = dpCanvas(geo::kMedalDp, geo::kMedalDp, geo::kImageScale);
    cairo_t* cr = c.cr();
    const Metal bronze{Colour::hex(0xF0A868), Colour::hex(0xCD7F32), Colour::hex(0x8E4F1C)};
    const Metal silver{Colour::hex(0xF4F7F9), Colour::hex(0xC4CDD4), Colour::hex(0x86939D)};
    const Metal goldMetal{gold.lighter(0.4), gold, goldDark.darker(0.1)};
    const Metal greyMetal{Colour::hex(0xE3E7EA), Colour::hex(0xB8C1C8), Colour::hex(0x8D99A3)};
    const Metal metals[6] = {greyMetal, bronze, silver, goldMetal, goldMetal, goldMetal};
    // The rank must be 1 to 6, as it indexes the table directly. Raising geo::kMedals beyond 6
    // needs another entry here.
    const Metal& m = metals[rank - 1];
    // Rank 6 gets a smaller, lower disc to make room for the crown: its base is at 37 - 18 - 2 =
    // 17 and its middle tip at 2. With the usual 36 and 20 the tip would fall at -1, off the
    // canvas.
    const Vec2 centre{32, rank == 6 ? 37.0 : 36.0};
    const double r = rank == 6 ? 18 : 20;

    {  // ribbon tails
        const Colour ribbon = rank == 1 ? greyMetal.light : rank >= 5 ? redOrange : green;
        // The tails start at the height of the disc's centre and cross slightly behind it; the
        // disc is painted later and hides their upper part. The right one is darker to tell the
        // two apart.
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, 32 + s * 3, centre.y);
            cairo_line_to(cr, 32 + s * 15, centre.y + 26);
            cairo_line_to(cr, 32 + s * 9, centre.y + 23);
            cairo_line_to(cr, 32 + s * 6, centre.y + 28);
            cairo_line_to(cr, 32 - s * 4, centre.y + 6);
            cairo_close_path(cr);
            setColour(cr, s < 0 ? ribbon : ribbon.darker(0.15));
            cairo_fill(cr);
        }
    }
    if (rank == 6) {  // laurel: leaves along both sides of the disc, tips upwards
        for (int s = -1; s <= 1; s += 2)
            for (int k = 0; k < 6; ++k) {
                // The angles run from 108 to 223 degrees, from the bottom of the disc up past its
                // side. With r 18 the leaves sit 24.5 from the centre, so the first left leaf is
                // at about (24.4, 60.3) and the last at about (14.1, 20.3).
                const double a = radians(108 + k * 23);
                // The left branch runs along angles a; the right one mirrors it.
                const Vec2 p{centre.x - s * std::cos(a) * (r + 6.5), centre.y + std::sin(a) * (r + 6.5)};
                cairo_save(cr);
                cairo_translate(cr, p.x, p.y);
                // Each leaf is stretched along its own x axis, and this turns that axis along the
                // tangent of the circle. The right-hand angle is the mirror image, up to a half
                // turn that an ellipse does not show.
                cairo_rotate(cr, s < 0 ? a + kPi / 2 : kPi / 2 - a);
                cairo_scale(cr, 2.0, 1);
                circlePath(cr, {0, 0}, 2.5);
                cairo_restore(cr);
                setColour(cr, k % 2 ? green : green.darker(0.12));
                cairo_fill(cr);
            }
    }
    // The shadow goes over the ribbon and laurel but under the disc, so the medal seems to lie on
    // top of them.
    dropShadow(cr, c.width(), c.height(), [&](cairo_t* q) { circlePath(q, centre, r); }, 3, 0, 1.2, shadow.withAlpha(0.25));
    circlePath(cr, centre, r);
    verticalGradient(cr, centre.y - r, centre.y + r, m.light, m.dark);
    cairo_fill(cr);
    // This inner circle is the path that both branches below fill, so nothing may clear it in
    // between. At r 20 it has a radius of 15.6, which leaves a rim of 4.4.
    circlePath(cr, centre, r * 0.78);
    if (rank == 1) {
        verticalGradient(cr, centre.y - r, centre.y + r, Colour::hex(0xF1F3F5), greyMetal.light);
        cairo_fill(cr);
        padlock(cr, centre, greyMetal.dark);
    } else {
        // The face grows lighter downwards while the rim grows darker, which sets the two apart.
        verticalGradient(cr, centre.y - r, centre.y + r, m.base, m.light);
        cairo_fill(cr);
    }
    const Colour mark = m.dark;
    if (rank >= 2 && rank <= 4)
        for (int k = 0; k < rank - 1; ++k) chevron(cr, centre.y - 3 * (rank - 2) + 6 * k - 2, mark);
    if (rank >= 5) {
        starPath(cr, centre, r * 0.6, r * 0.26);
        setColour(cr, white);
        // The path is preserved so that the same star can be outlined afterwards.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        setColour(cr, m.dark);
        cairo_stroke(cr);
    }
    if (rank == 6) {  // crown
        const double y = centre.y - r - 2;
        cairo_move_to(cr, 21, y);
        cairo_line_to(cr, 19, y - 12);
        cairo_line_to(cr, 26, y - 6);
        cairo_line_to(cr, 32, y - 15);
        cairo_line_to(cr, 38, y - 6);
        cairo_line_to(cr, 45, y - 12);
        cairo_line_to(cr, 43, y);
        cairo_close_path(cr);
        verticalGradient(cr, y - 15, y, gold.lighter(0.3), goldDark);
        cairo_fill(cr);
        // One jewel sits on each of the crown's tips; the middle tip is 15 above the base and the
        // outer ones 12, matching the outline above.
        for (double x : {19.0, 32.0, 45.0}) fillCircle(cr, {x, y - (x == 32 ? 15 : 12)}, 1.8, redOrange);
    }
    return c;
}

// The width serves for both axes, so the picture is expected to be square. The disc stops 1 dp
// short of the edge.
Canvas roundBadge(const char* path, Colour colour) {
    Canvas c = canvasFor(path);
    const double side = geo::picture(path).w;
    fillCircle(c.cr(), {side / 2, side / 2}, side / 2 - 1, colour);
    return c;
}

Canvas best() {
    Canvas c = roundBadge("images/best.png", orange);
    // The star is placed for a badge 32 dp wide, whereas roundBadge takes its size from the
    // picture, so a new size means new coordinates here and in total.
    starPath(c.cr(), {16, 16.8}, 10, 4.3);
    setColour(c.cr(), white);
    cairo_fill(c.cr());
    return c;
}

Canvas total() {
    Canvas c = roundBadge("images/total.png", green);
    cairo_t* cr = c.cr();
    // One open stroke draws a summation sign, symmetric about y 16.
    cairo_move_to(cr, 22, 9.5);
    cairo_line_to(cr, 11, 9.5);
    cairo_line_to(cr, 17, 16);
    cairo_line_to(cr, 11, 22.5);
    cairo_line_to(cr, 22, 22.5);
    strokePath(cr, 2.6, white);
    return c;
}

// A green cloud with a white arrow up (backup) or down (restore).
Canvas cloudArrow(const char* path, int direction) {
    Canvas c = canvasFor(path);
    cairo_t* cr = c.cr();
    dropShadow(cr, c.width(), c.height(), [](cairo_t* m) { cloudPath(m, 2, 6, 60, 50); }, 3, 0, 1.5, shadow.withAlpha(0.2));
    cloudPath(cr, 2, 6, 60, 50);
    verticalGradient(cr, 6, 56, greenLight, greenDark);
    cairo_fill(cr);
    // With y pointing down, -1 puts the tip at 24 and 1 puts it at 46. The barbs lie 8 behind the
    // tip, at 32 and 38. The direction is also a factor there, so only -1 and 1 give a proper
    // head.
    const double tip = direction < 0 ? 24 : 46, tail = direction < 0 ? 46 : 24;
    cairo_move_to(cr, 32, tail);
    cairo_line_to(cr, 32, tip);
    cairo_move_to(cr, 24, tip - direction * 8);
    cairo_line_to(cr, 32, tip);
    cairo_line_to(cr, 40, tip - direction * 8);
    strokePath(cr, 4, white);
    return c;
}

// A whistle, drawn in a 64 dp square.
Canvas whistle() {
    const auto& g = geo::picture("images/svist.png");
    Canvas c = stretchedCanvas(g.w, g.h, geo::kImageScale, 64, 64);
    cairo_t* cr = c.cr();
    // The ring and cord come before the body, which then covers the lower part of the ring. The
    // cord starts at (40, 13), the top of the ring.
    cairo_arc(cr, 40, 20, 7, 0, 2 * kPi);
    strokePath(cr, 2.2, grey);
    cairo_move_to(cr, 40, 13);
    cairo_curve_to(cr, 36, 4, 20, 4, 12, 8);
    strokePath(cr, 2, grey);
    // The round chamber and the mouthpiece overlap in one path, which the shadow and the fill
    // share so that they match exactly.
    auto body = [](cairo_t* m) {
        circlePath(m, {38, 38}, 16);
        roundedRect(m, 8, 22, 32, 14, 4);
    };
    dropShadow(cr, c.width(), c.height(), body, 3, 0, 1.5, shadow.withAlpha(0.25));
    body(cr);
    verticalGradient(cr, 22, 54, orangeLight, orangeDark);
    cairo_fill(cr);
    fillCircle(cr, {38, 38}, 6, orangeDark.darker(0.25));
    cairo_move_to(cr, 13, 26);
    cairo_line_to(cr, 30, 26);
    strokePath(cr, 2, white.withAlpha(0.5));
    return c;
}

// A phone laid flat with an arrow turning it: the hint to put the phone down.
Canvas turnHint() {
    Canvas c = canvasFor("images/turn_ic.png");
    cairo_t* cr = c.cr();
    cairo_scale(cr, geo::picture("images/turn_ic.png").w / 96.0, geo::picture("images/turn_ic.png").w / 96.0);
    dropShadow(cr, c.width(), c.height(), [](cairo_t* m) { circlePath(m, {48, 47}, 44); }, 4, 0, 2, shadow.withAlpha(0.25));
    circlePath(cr, {48, 47}, 44);
    verticalGradient(cr, 3, 91, orangeLight, orangeDark);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 48, 49);
    // Only the phone is tilted. The state is restored before the arrow, whose coordinates are
    // upright.
    cairo_rotate(cr, radians(-28));
    roundedRect(cr, -13, -22, 26, 44, 5);
    strokePath(cr, 3.5, white);
    cairo_move_to(cr, -4, 16);
    cairo_line_to(cr, 4, 16);
    strokePath(cr, 2.5, white);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 48, 49, 32, radians(200), radians(300));
    strokePath(cr, 3.5, white);
    // The arrowhead is placed at the end of the arc, from the same centre, radius and final angle:
    // (48 + 16, 49 - 27.7), or about (64, 21.3). If the arc changes, this has to change with it.
    const Vec2 tip{48 + 32 * std::cos(radians(300)), 49 + 32 * std::sin(radians(300))};
    cairo_move_to(cr, tip.x - 9, tip.y - 2);
    cairo_line_to(cr, tip.x, tip.y);
    cairo_line_to(cr, tip.x - 2, tip.y + 9);
    strokePath(cr, 3.5, white);
    return c;
}

}  // namespace

void addBadges(ImageJobs& jobs) {
    jobs.push_back({"images/kubok.png", trophy});
    for (int rank = 1; rank <= geo::kMedals; ++rank) {
        char path[32];
        std::snprintf(path, sizeof path, "images/1-%02d.png", rank);
        // The rank is captured by value because the job runs after the loop variable is gone. Rank
        // 1 becomes images/1-01.png.
        jobs.push_back({path, [rank] { return medal(rank); }});
    }
    jobs.push_back({"images/best.png", best});
    jobs.push_back({"images/total.png", total});
    // The path appears twice, once as the output name and once to look up the canvas size, and the
    // two must agree.
    jobs.push_back({"images/sohr.png", [] { return cloudArrow("images/sohr.png", -1); }});
    jobs.push_back({"images/zagr.png", [] { return cloudArrow("images/zagr.png", 1); }});
    jobs.push_back({"images/svist.png", whistle});
    jobs.push_back({"images/turn_ic.png", turnHint});
}

}  // namespace assetgen
