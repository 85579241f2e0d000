// Icons of the maker's other apps: coloured tiles with a white athlete or pictogram.
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "Jobs.h"
#include "Move.h"
#include "MovePainter.h"
#include "PoseKit.h"
#include "Shapes.h"
#include "app/data/catalogue.h"
#include "geometry.h"

namespace assetgen {

namespace {

namespace geo = geometry;
using namespace palette;
using namespace kit;
constexpr Limb AR = Limb::ArmRight, AL = Limb::ArmLeft, LR = Limb::LegRight, LL = Limb::LegLeft;
constexpr double kSide = geo::kAppIconDp;

// The hands are planted at x 2, y 178, and the bar that appIcons draws for this pose runs at x 2,
// y 180, so the pose and the bar have to be moved together.
Move pullupPose() {
    Pose p = standing();
    p.pelvis.y += 38;
    for (Limb l : {AR, AL}) {
        plant(p, l, {2, 178, 24});
        bend(p, l, {-0.3, -1, 1});
    }
    for (Limb l : {LR, LL}) {
        reach(p, l, {-6, -70, 2});
        bend(p, l, {1, 0, 0});
    }
    // Both legs were placed with reach, so their anchors are set to Body. ropePose plants its feet
    // instead and leaves the anchors as they are.
    p.anchor[index(LR)] = p.anchor[index(LL)] = Anchor::Body;
    toesTowards(p, {0.3, -1, 0});
    return {{p}, {80, 4}, Ground::Shadow, 0};
}

Move runnerPose() {
    Pose p = standing();
    p.pelvis = {0, P::standingPelvis - 4, 0};
    p.spine = planar(80);
    p.spine = planar(76);
    // Arms and legs swing in opposite pairs: the right leg and left arm go to positive x (34 and
    // 26), the left leg and right arm to negative x (-50 and -24).
    reach(p, LR, {34, -40, 0});
    bend(p, LR, {1, 0.6, 0});
    reach(p, LL, {-50, -62, 0});
    bend(p, LL, {1, -0.2, 0});
    p.anchor[index(LR)] = p.anchor[index(LL)] = Anchor::Body;
    pointToes(p, LL, {0.2, 0.9, 0});
    reach(p, AL, {26, -12, 2});
    bend(p, AL, {-1, -0.5, 0});
    reach(p, AR, {-24, -20, 2});
    bend(p, AR, {-1, -0.5, 0});
    return {{p}, {8, 4}, Ground::Shadow, 0};
}

Move ropePose() {
    Pose p = standing();
    p.pelvis.y += 8;
    // The feet are planted 10 above the ankle height that treePose uses for its standing foot,
    // which lifts the figure off the ground in mid-jump.
    for (Limb l : {LR, LL}) plant(p, l, {2, P::ankleHeight + 10, P::hipHalf});
    toesTowards(p, {0.5, -0.9, 0});
    for (Limb l : {AR, AL}) {
        reach(p, l, {8, -36, 16});
        bend(p, l, {-0.5, 0, 1});
    }
    return {{p}, {86, 4}, Ground::Shadow, 0};
}

Move treePose() {
    Pose p = standing();
    plant(p, LL, {0, P::ankleHeight, 1});
    reach(p, LR, {4, -46, -9});
    bend(p, LR, {0.2, 0, 1});
    // Only the raised leg is anchored to the body; the left one stays planted and carries the
    // pose.
    p.anchor[index(LR)] = Anchor::Body;
    for (Limb l : {AR, AL}) {
        reach(p, l, {2, 52, -13});
        bend(p, l, {0, 0.2, 1});
    }
    return {{p}, {86, 4}, Ground::Shadow, 0};
}

Move dipPose() {
    Pose p = standing();
    p.pelvis = {-2, 110, 0};
    p.spine = planar(86);
    for (Limb l : {AR, AL}) {
        // The hands sit at y 104, just above the rails that appIcons draws at y 100 and z 24 on
        // either side. Changing the height here means changing the rails too.
        plant(p, l, {0, 104, 22});
        bend(p, l, {-1, 0, 0.1});
    }
    for (Limb l : {LR, LL}) {
        reach(p, l, {-26, -68, 0});
        bend(p, l, {1, 0, 0});
    }
    p.anchor[index(LR)] = p.anchor[index(LL)] = Anchor::Body;
    toesTowards(p, {0.2, -1, 0});
    return {{p}, {34, 10}, Ground::Shadow, 0};
}

using Extra = std::function<void(cairo_t*, const View&)>;

// The athlete in `move` at `t` as a white silhouette on the tile, with an optional prop.
void athlete(cairo_t* cr, const Move& shown, double t, Colour colour, const Extra& prop = {}) {
    const double px = kSide * geo::kImageScale;
    const Move move = shown.forIcon();
    cairo_save(cr);
    // The view from fit works in whole image pixels, so the canvas's own scale is dropped here,
    // otherwise it would be applied twice. The restore at the end brings it back for the caller.
    cairo_identity_matrix(cr);
    const MovePainter painter(move, t);
    const View view = painter.fit(px, px, 0.16, Floor::Hidden);
    // The prop needs the fitted view to line up with the figure, and is painted first so that the
    // figure lies over it.
    if (prop) prop(cr, view);
    painter.drawFrame(cr, view, 0, FigureStyle::silhouetteOn(colour), Floor::Hidden);
    cairo_restore(cr);
}

// The ends and the width are in the units of the pose, and the view turns them into pixels. It
// therefore has to be called under the identity matrix that athlete sets.
void bar(cairo_t* cr, const View& view, Vec3 a, Vec3 b, double width) {
    const Vec2 pa = view.toPixels(a), pb = view.toPixels(b);
    fillCapsule(cr, pa, pb, width * view.scale, white);
}

// Two columns and three rows of 13-wide squares at a step of 15 leave gaps of 2 and span x 22 to
// 50, centred on 36. All six go into one path and are filled together.
void sixPack(cairo_t* cr) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) roundedRect(cr, 22 + c * 15, 15 + r * 15, 13, 13, 4);
    setColour(cr, white);
    cairo_fill(cr);
}

void dumbbell(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 36, 36);
    // With y pointing down, a negative angle raises the right-hand end.
    cairo_rotate(cr, radians(-35));
    fillCapsule(cr, {-16, 0}, {16, 0}, 3, white);
    // The inner plate spans 11.5 to 20.5 from the middle and the outer one 20.5 to 27.5, so they
    // meet without a gap.
    for (int s = -1; s <= 1; s += 2) {
        roundedRect(cr, s * 16 - 4.5, -15, 9, 30, 3);
        roundedRect(cr, s * 24 - 3.5, -10, 7, 20, 3);
    }
    setColour(cr, white);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drop(cairo_t* cr, Colour colour) {
    cairo_move_to(cr, 36, 12);
    cairo_curve_to(cr, 44, 24, 52, 33, 52, 44);
    cairo_curve_to(cr, 52, 54, 45, 60, 36, 60);
    cairo_curve_to(cr, 27, 60, 20, 54, 20, 44);
    cairo_curve_to(cr, 20, 33, 28, 24, 36, 12);
    cairo_close_path(cr);
    setColour(cr, white);
    cairo_fill(cr);
    cairo_new_path(cr);
    // Angles grow clockwise on screen, so 20 to 90 degrees puts the highlight along the lower
    // right of the drop. It is stroked in the tile's colour to look cut into the white.
    cairo_arc(cr, 36, 44, 10, radians(20), radians(90));
    strokePath(cr, 3, colour.withAlpha(0.8));
}

void footprints(cairo_t* cr) {
    auto foot = [&](double x, double y, double angle) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, radians(angle));
        // Each ellipse is a circle added under its own scale. Cairo stores path points already
        // transformed, and restoring the state does not discard the path, so both parts survive
        // until the fill. The sole ends at 5.8 * 1.7 = 9.9 and the heel starts at (14 - 4.3) * 1.2
        // = 11.6, which leaves a narrow gap.
        cairo_save(cr);
        cairo_scale(cr, 1, 1.7);
        circlePath(cr, {0, 0}, 5.8);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_scale(cr, 1, 1.2);
        circlePath(cr, {0, 14}, 4.3);
        cairo_restore(cr);
        setColour(cr, white);
        cairo_fill(cr);
        cairo_restore(cr);
    };
    foot(27, 40, -12);
    foot(45, 24, 12);
}

void moon(cairo_t* cr, Colour colour) {
    fillCircle(cr, {32, 38}, 18, white);
    // A second disc in the tile's colour covers part of the white one and leaves a crescent, so
    // the colour passed in must be the tile's. The stars come afterwards because both overlap this
    // disc and would be partly painted over.
    fillCircle(cr, {41, 31}, 15, colour);
    starPath(cr, {50, 17}, 5, 2);
    starPath(cr, {56, 33}, 3.5, 1.4);
    setColour(cr, white);
    cairo_fill(cr);
}

// The paint function draws over a finished tile and is given the tile's colour for parts that
// should seem cut out; painters that need only white ignore it.
struct AppIcon {
    Colour colour;
    std::function<void(cairo_t*, Colour)> paint;
};

std::map<std::string_view, AppIcon> appIcons() {
    // These are static because the painters outlive this call: figure captures its move by
    // reference, and the other lambdas name pullup, rope and dip without capturing them. A local
    // move passed to figure would dangle.
    static const Move pullup = pullupPose(), runner = runnerPose(), rope = ropePose(), tree = treePose(), dip = dipPose();
    auto figure = [](const Move& m, double t) {
        return [&m, t](cairo_t* cr, Colour c) { athlete(cr, m, t, c); };
    };
    return {
        {"situps", {green, figure(exerciseMove("crunch"), 0.5)}},
        {"squats", {orange, figure(exerciseMove("squat"), 0.5)}},
        {"pullups", {blue, [](cairo_t* cr, Colour c) {
             athlete(cr, pullup, 0, c, [](cairo_t* q, const View& v) { bar(q, v, {2, 180, -42}, {2, 180, 42}, 2.6); });
         }}},
        {"plank", {teal, figure(exerciseMove("pushup"), 0)}},
        {"abs", {redOrange, [](cairo_t* cr, Colour) { sixPack(cr); }}},
        {"running", {violet, figure(runner, 0)}},
        {"stretching", {pink, figure(stretchMove("side_reach"), 0)}},
        {"jumprope", {orange, [](cairo_t* cr, Colour c) {
             athlete(cr, rope, 0, c, [](cairo_t* q, const View& v) {
                 // The rope ends are taken from the solved bones of the pose, so they follow the
                 // hands when ropePose changes.
                 const Body b = solve(rope.keys[0]);
                 const Vec2 l = v.toPixels(b.bones[index(AL)].end), r = v.toPixels(b.bones[index(AR)].end);
                 const Vec2 bottom = v.toPixels({6, -14, 0});
                 cairo_move_to(q, l.x, l.y);
                 // Both control points lie at the height of y -14, but the middle of a cubic curve
                 // gets only three quarters of the way there: from hands at y 80 it would dip to
                 // about 9.5. The 14-unit offsets widen the loop as long as the left arm's hand is
                 // drawn left of the other.
                 cairo_curve_to(q, l.x - 14 * v.scale, bottom.y, r.x + 14 * v.scale, bottom.y, r.x, r.y);
                 strokePath(q, 2.2 * v.scale, white);
             });
         }}},
        {"yoga", {teal, figure(tree, 0)}},
        {"burpees", {redOrange, figure(exerciseMove("burpee"), 4.0 / 6)}},
        {"lunges", {blue, figure(exerciseMove("lunge"), 0.5)}},
        {"dips", {violet, [](cairo_t* cr, Colour c) {
             athlete(cr, dip, 0, c, [](cairo_t* q, const View& v) {
                 // The rails reach x 36 while the posts stand at x 30, so each rail overhangs its
                 // posts by 6.
                 for (double z : {-24.0, 24.0}) {
                     bar(q, v, {-36, 100, z}, {36, 100, z}, 2.4);
                     for (double x : {-30.0, 30.0}) bar(q, v, {x, 100, z}, {x, 30, z}, 2.0);
                 }
             });
         }}},
        {"workout", {green, [](cairo_t* cr, Colour) { dumbbell(cr); }}},
        {"water", {blue, [](cairo_t* cr, Colour c) { drop(cr, c); }}},
        {"steps", {orange, [](cairo_t* cr, Colour) { footprints(cr); }}},
        {"sleep", {violet.darker(0.2), [](cairo_t* cr, Colour c) { moon(cr, c); }}},
    };
}

}  // namespace

void addAppIcons(ImageJobs& jobs) {
    // The jobs keep references into this map and run after the function has returned, so it has to
    // be static.
    static const auto icons = appIcons();
    for (const auto& app : app::catalogue::otherApps) {
        // Every catalogue app needs an entry in appIcons, since at throws std::out_of_range for an
        // unknown name. An entry that no app uses simply produces no image.
        const AppIcon& icon = icons.at(app.icon);
        jobs.push_back({"images/icons/" + std::string(app.icon) + ".png", [&icon] {
                            Canvas c = dpCanvas(geo::kAppIconDp, geo::kAppIconDp, geo::kImageScale);
                            tile(c.cr(), kSide, icon.colour);
                            icon.paint(c.cr(), icon.colour);
                            return c;
                        }});
    }
}

}  // namespace assetgen
