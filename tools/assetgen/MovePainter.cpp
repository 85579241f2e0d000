/*
 * Turns a move into drawn frames. The constructors solve the poses into bodies and then measure
 * the mat over all of them, so its size is the same in every frame. fit projects the bodies and,
 * if drawn, the floor into one box and derives a view, which the caller passes back to drawFrame
 * for each frame. The painter keeps a reference to the move, so the move must outlive it.
 */
#include "MovePainter.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"

namespace assetgen {

namespace {

constexpr double kMatThickness = 2.2;
constexpr double kMatCorner = 7;

// Gives bare joint positions without the thickness of limbs or head, which is why the users of
// these points add margins of their own.
std::vector<Vec3> jointsOf(const Body& b) {
    std::vector<Vec3> pts{b.pelvis, b.neckBase, b.headCentre};
    for (const Bone& bone : b.bones) pts.insert(pts.end(), {bone.root, bone.mid, bone.end});
    for (int s = 0; s < 2; ++s) pts.insert(pts.end(), {b.heel[s], b.toe[s]});
    return pts;
}

// Outline of a rounded rectangle lying on the floor at height y.
std::vector<Vec3> floorRect(double x0, double x1, double halfZ, double y) {
    std::vector<Vec3> pts;
    const double r = kMatCorner;
    // Arc centres of the corners, in the order in which the angle below passes them: c = 0 covers
    // 0 to 90 degrees at (+x, +z), c = 1 covers 90 to 180 at (-x, +z). Another order would make
    // the outline cross itself.
    const Vec3 corners[4] = {{x1 - r, y, halfZ - r}, {x0 + r, y, halfZ - r}, {x0 + r, y, -halfZ + r}, {x1 - r, y, -halfZ + r}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= 8; ++k) {
            const double a = radians(c * 90 + k * 90.0 / 8);
            pts.push_back(corners[c] + Vec3{std::cos(a) * r, 0, std::sin(a) * r});
        }
    return pts;
}

void trace(cairo_t* cr, const View& view, const std::vector<Vec3>& pts) {
    cairo_new_path(cr);
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 p = view.toPixels(pts[i]);
        if (i == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
}

struct FootPrint {
    Vec3 centre;
    double rx, rz;
};

// The patch of floor under the body, for its shadow.
FootPrint footPrint(const Body& b) {
    double x0 = 1e9, x1 = -1e9, z0 = 1e9, z1 = -1e9;
    for (Vec3 p : jointsOf(b)) {
        // Joints higher than 40 do not widen the shadow, so a raised arm leaves it alone.
        if (p.y > 40) continue;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    // No joint was low enough, so the bounds are still inverted; the patch shrinks to the point
    // below the pelvis.
    if (x0 > x1) x0 = x1 = b.pelvis.x, z0 = z1 = b.pelvis.z;
    // The shadow shrinks as the lower heel rises: up to 2.5 there is no change, at 12.5 it loses a
    // quarter, and from 22.5 on it stays at half size.
    const double lift = std::clamp((std::min(b.heel[0].y, b.heel[1].y) - 2.5) / 40, 0.0, 0.5);
    return {{(x0 + x1) / 2, 0, (z0 + z1) / 2}, ((x1 - x0) / 2 + 20) * (1 - lift), ((z1 - z0) / 2 + 13) * (1 - lift)};
}

}  // namespace

MovePainter::MovePainter(const Move& move, int frames) : move_(move) {
    // i / frames stops short of 1, because t = 1 is the same moment as t = 0 and would show one
    // pose twice in a row.
    for (int i = 0; i < frames; ++i) bodies_.push_back(solve(move.at(static_cast<double>(i) / frames)));
    measureFloor();
}

MovePainter::MovePainter(const Move& move, double t) : move_(move) {
    bodies_.push_back(solve(move.at(t)));
    measureFloor();
}

// Needs bodies_ filled. The mat reaches 14 past the outermost joints in x and at least 12 in z,
// where it is symmetric about z = 0 and never less than 22 deep to each side.
void MovePainter::measureFloor() {
    matX0_ = 1e9, matX1_ = -1e9, matHalfZ_ = 22;
    for (const Body& b : bodies_)
        for (Vec3 p : jointsOf(b)) {
            matX0_ = std::min(matX0_, p.x - 14), matX1_ = std::max(matX1_, p.x + 14);
            matHalfZ_ = std::max(matHalfZ_, std::abs(p.z) + 12);
        }
}

View MovePainter::fit(double w, double h, double margin, Floor floor, Placement placement, double maxScale) const {
    Box box;
    for (const Body& b : bodies_) box.add(bounds(move_.camera, b));
    if (floor == Floor::Drawn) {
        std::vector<Vec3> pts;
        if (move_.ground == Ground::Mat) {
            pts = floorRect(matX0_, matX1_, matHalfZ_, 0);
            // The underside counts too, so that the mat's visible edge is not cut off.
            for (Vec3 p : floorRect(matX0_, matX1_, matHalfZ_, -kMatThickness)) pts.push_back(p);
        } else {
            for (const Body& b : bodies_) {
                const FootPrint f = footPrint(b);
                // The bits of k pick the corner: 0 is (-rx, -rz), 1 is (+rx, -rz), 2 is (-rx, +rz)
                // and 3 is (+rx, +rz).
                for (int k = 0; k < 4; ++k) pts.push_back(f.centre + Vec3{k % 2 ? f.rx : -f.rx, 0, k / 2 ? f.rz : -f.rz});
            }
        }
        for (Vec3 p : pts) {
            const Vec3 q = move_.camera.project(p);
            box.add(q.x, q.y);
        }
    }
    View view = View::fit(move_.camera, box, w, h, margin, maxScale);
    // Only the vertical origin is replaced; scale and horizontal position stay as fitted.
    if (placement == Placement::Bottom) view.origin.y = h - 1 + box.y0 * view.scale;
    return view;
}

// The darker underside goes first and the top covers most of it; the strip left showing reads as
// the mat's edge.
void MovePainter::drawMat(cairo_t* cr, const View& view) const {
    trace(cr, view, floorRect(matX0_, matX1_, matHalfZ_, -kMatThickness));
    setColour(cr, palette::mat.darker(0.16));
    cairo_fill(cr);
    trace(cr, view, floorRect(matX0_, matX1_, matHalfZ_, 0));
    setColour(cr, palette::mat);
    cairo_fill(cr);
}

void MovePainter::drawShadow(cairo_t* cr, const View& view, const Body& body) const {
    const FootPrint f = footPrint(body);
    const Vec2 c = view.toPixels(f.centre);
    const Vec2 ax = view.toPixels(f.centre + Vec3{f.rx, 0, 0}) - c;
    const Vec2 az = view.toPixels(f.centre + Vec3{0, 0, f.rz}) - c;
    cairo_save(cr);
    cairo_matrix_t m;
    // Maps the unit circle onto the projected patch: (1, 0) lands on c + ax and (0, 1) on c + az,
    // so circle and gradient are skewed together.
    cairo_matrix_init(&m, ax.x, ax.y, az.x, az.y, c.x, c.y);
    cairo_transform(cr, &m);
    circlePath(cr, {0, 0}, 1);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, palette::shadow.r, palette::shadow.g, palette::shadow.b, 0.22);
    cairo_pattern_add_color_stop_rgba(p, 0.6, palette::shadow.r, palette::shadow.g, palette::shadow.b, 0.12);
    cairo_pattern_add_color_stop_rgba(p, 1, palette::shadow.r, palette::shadow.g, palette::shadow.b, 0);
    // cairo ties a pattern to the transform in force when it is set, so this has to come after
    // cairo_transform.
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// `frame` indexes bodies_ unchecked and must be below the number of frames sampled. Painting runs
// from back to front: mat, shadow, figure.
void MovePainter::drawFrame(cairo_t* cr, const View& view, int frame, const FigureStyle& style, Floor floor) const {
    const Body& body = bodies_[frame];
    if (floor == Floor::Drawn) {
        if (move_.ground == Ground::Mat) drawMat(cr, view);
        drawShadow(cr, view, body);
    }
    drawFigure(cr, view, body, style);
}

}  // namespace assetgen
