/*
 * Paints a posed body as a flat figure of capsules and rounded polygons. partsOf turns the joints
 * into parts and sorts them by depth, and drawFigure paints them from far to near, so nearer parts
 * cover farther ones. Camera turns the world so that z points at the viewer, and View adds the
 * scale and the flip to pixel rows. bounds measures the same parts that are drawn, so its box,
 * taken with the same camera, can go to View::fit before drawing.
 */
#include "FigurePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Canvas.h"

namespace assetgen {

namespace {

// Half widths of the parts, body units.
constexpr double kUpperArm = 5.2, kSleeve = 6.4, kForearm = 4.5, kHand = 5.0;
constexpr double kThigh = 7.6, kShortsLeg = 8.6, kShin = 5.9, kShoe = 4.8;
constexpr double kTorso = 11.5, kNeck = 4.2;
constexpr double kOutline = 1.1;

// A capsule uses its first two points; a polygon uses them all, and its radius swells and rounds
// the edges.
enum class Shape { Capsule, Polygon };

// Clothing over a limb is left out of the silhouette, whose parts show only their outline.
enum class Layer { Body, Clothing };

struct Stroke {
    Shape shape;
    std::vector<Vec3> points;
    double radius;
    Colour colour;
    Layer layer = Layer::Body;
};

// Strokes that share one place in the depth order and are painted in their listed order, so a
// sleeve lies over its arm.
struct Part {
    double depth;
    std::vector<Stroke> strokes;
    bool head = false;
};

// The mean depth of the points, larger being nearer the viewer. The list must not be empty, as it
// divides by the count.
double depthOf(const Camera& c, std::initializer_list<Vec3> pts) {
    double d = 0;
    for (Vec3 p : pts) d += c.project(p).z;
    return d / static_cast<double>(pts.size());
}

std::vector<Part> partsOf(const Camera& cam, const Body& b) {
    using namespace palette;
    std::vector<Part> parts;
    auto add = [&](double depth, std::vector<Stroke> strokes) { parts.push_back({depth, std::move(strokes)}); };
    const double torsoDepth = depthOf(cam, {b.neckBase, b.pelvis});
    // The shorts come first, so the shirt overlaps them at the waist.
    add(torsoDepth,
        {{Shape::Polygon, {b.waist[1], b.waist[0], b.hipCorner[0], b.hipCorner[1]}, kTorso, shorts},
         {Shape::Polygon, {b.shoulderCorner[1], b.shoulderCorner[0], b.waist[0], b.waist[1]}, kTorso, shirt}});
    for (int s = 0; s < 2; ++s) {
        const Bone& leg = b.bones[index(s == 0 ? Limb::LegRight : Limb::LegLeft)];
        const Bone& arm = b.bones[index(s == 0 ? Limb::ArmRight : Limb::ArmLeft)];
        // Brings limbs a little nearer, so a limb level with the torso is painted over it rather
        // than under.
        const double bias = 1.5;
        add(depthOf(cam, {leg.root, leg.mid}) + bias,
            {{Shape::Capsule, {leg.root, leg.mid}, kThigh, skin},
             {Shape::Capsule, {leg.root, lerp(leg.root, leg.mid, 0.5)}, kShortsLeg, shorts, Layer::Clothing}});
        add(depthOf(cam, {leg.mid, leg.end}) + bias,
            {{Shape::Capsule, {leg.mid, leg.end}, kShin, skin},
             {Shape::Capsule, {b.heel[s], b.toe[s]}, kShoe, shoe}});
        add(depthOf(cam, {arm.root, arm.mid}) + bias,
            {{Shape::Capsule, {arm.root, arm.mid}, kUpperArm, skin},
             {Shape::Capsule, {arm.root, lerp(arm.root, arm.mid, 0.42)}, kSleeve, shirt, Layer::Clothing}});
        // The hand sits a little past the wrist, in line with the forearm. Giving the same point
        // twice makes a capsule of no length, which paints as a disc.
        const Vec3 hand = arm.end + normalized(arm.end - arm.mid) * 2.5;
        add(depthOf(cam, {arm.mid, arm.end}) + bias,
            {{Shape::Capsule, {arm.mid, arm.end}, kForearm, skin}, {Shape::Capsule, {hand, hand}, kHand, skin}});
    }
    add(cam.project(b.headCentre).z + 1.0, {{Shape::Capsule, {b.neckBase, b.headCentre}, kNeck, skin},
                                           {Shape::Capsule, {b.headCentre, b.headCentre}, Proportions::headRadius, skin}});
    // Must come before the sort, while the head is still the last part.
    parts.back().head = true;
    // Stable, so parts at equal depth keep the order in which they were added.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& c) { return a.depth < c.depth; });
    return parts;
}

void tracePolygon(cairo_t* cr, const View& v, const std::vector<Vec3>& pts) {
    cairo_new_path(cr);
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 p = v.toPixels(pts[i]);
        if (i == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
}

void paintStroke(cairo_t* cr, const View& v, const Stroke& s, double grow, Colour colour) {
    const double r = (s.radius + grow) * v.scale;
    if (s.shape == Shape::Capsule) {
        fillCapsule(cr, v.toPixels(s.points[0]), v.toPixels(s.points[1]), r, colour);
        return;
    }
    // Filling and then stroking the same outline with width 2r pushes the shape out by r on every
    // side, with round corners.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * r);
    setColour(cr, colour);
    tracePolygon(cr, v, s.points);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The hair: a cap on the back and top of the head, following where the face looks.
void paintHair(cairo_t* cr, const View& v, const Body& b, Colour colour) {
    const Camera& cam = v.camera;
    const Vec3 c = cam.project(b.headCentre);
    // Projection is a pure rotation, so subtracting the projected centre leaves the direction of
    // the face in view space.
    const Vec3 f = cam.project(b.headCentre + b.face) - c;
    const Vec3 up = cam.project(b.headCentre + normalized(b.headCentre - b.neckBase)) - c;
    const double r = Proportions::headRadius;
    const double away = std::max(0.0, -f.z);    // facing away from the viewer: more hair shows
    const double facing = std::max(0.0, f.z);   // facing the viewer: the hair is a cap on top
    const double lift = 0.5 + 0.75 * facing;
    const Vec2 centre = v.toPixels(b.headCentre);
    // Moves the hair disc up the head and away from the face. Seen from the front it sits 1.25
    // radii up, leaving the face bare; seen from behind it is 0.5 up and a quarter larger,
    // covering most of the head. The y part is negated because pixel rows run downwards.
    const Vec2 shift{(-f.x * 0.5 * (1 - away) + up.x * lift) * r * v.scale, -(-f.y * 0.5 * (1 - away) + up.y * lift) * r * v.scale};
    cairo_save(cr);
    // The clip keeps the hair within the head's outline, with half a pixel to spare for the soft
    // edge.
    circlePath(cr, centre, r * v.scale + 0.5);
    cairo_clip(cr);
    fillCircle(cr, centre + shift, r * v.scale * (1.0 + 0.25 * away), colour);
    cairo_restore(cr);
}

// Two small eyes on the face side of the head; an eye on the far side of the head is hidden.
void paintEyes(cairo_t* cr, const View& v, const Body& b, Colour colour) {
    const Vec3 up = normalized(b.headCentre - b.neckBase);
    const double r = Proportions::headRadius;
    const double centreDepth = v.camera.project(b.headCentre).z;
    for (double side : {-1.0, 1.0}) {
        // Each eye is turned 28 degrees from the face direction and raised slightly.
        const Vec3 dir = normalized(rotated(b.face, up, side * 28) + up * 0.12);
        const Vec3 eye = b.headCentre + dir * r;
        // In exact profile the near eye lies about 0.47 radii in front of the head's centre and is
        // drawn, while the far one lies as much behind and is skipped.
        if (v.camera.project(eye).z < centreDepth + r * 0.35) continue;
        fillCircle(cr, v.toPixels(eye - dir * (r * 0.12)), r * 0.1 * v.scale, colour);
    }
}

}  // namespace

// Yaw turns about the vertical axis first, then pitch tips the result. At yaw 90 the world's +x
// points at the viewer, and a positive pitch looks from above. There is no perspective, so depth
// does not alter size.
Vec3 Camera::project(Vec3 p) const {
    const double cy = std::cos(radians(yaw)), sy = std::sin(radians(yaw));
    const double x1 = p.x * cy - p.z * sy;
    const double z1 = p.x * sy + p.z * cy;
    const double cp = std::cos(radians(pitch)), sp = std::sin(radians(pitch));
    return {x1, p.y * cp - z1 * sp, p.y * sp + z1 * cp};
}

void Box::add(double x, double y, double r) {
    x0 = std::min(x0, x - r);
    y0 = std::min(y0, y - r);
    x1 = std::max(x1, x + r);
    y1 = std::max(y1, y + r);
}

void Box::add(const Box& b) {
    add(b.x0, b.y0);
    add(b.x1, b.y1);
}

Vec2 View::toPixels(Vec3 world) const {
    const Vec3 p = camera.project(world);
    return {origin.x + p.x * scale, origin.y - p.y * scale};
}

// The margin is a fraction taken from each side: 0.1 of a width of 400 leaves 320. The tighter
// axis decides the scale, up to maxScale, and the tiny minimum avoids dividing by zero for a flat
// box.
View View::fit(Camera camera, const Box& bounds, double w, double h, double margin, double maxScale) {
    View v;
    v.camera = camera;
    const double mw = w * (1 - 2 * margin), mh = h * (1 - 2 * margin);
    v.scale = std::min({mw / std::max(bounds.width(), 1e-6), mh / std::max(bounds.height(), 1e-6), maxScale});
    const double cx = (bounds.x0 + bounds.x1) / 2, cy = (bounds.y0 + bounds.y1) / 2;
    // Puts the middle of the box in the middle of the picture. The y term is added because
    // toPixels subtracts it: with h 100, cy 30 and scale 2 the origin is 110, and 110 - 60 = 50.
    v.origin = {w / 2 - cx * v.scale, h / 2 + cy * v.scale};
    return v;
}

// Each point is widened by its stroke's radius and the outline, in body units, so the box does not
// depend on the view's scale.
Box bounds(const Camera& camera, const Body& body) {
    Box box;
    for (const Part& part : partsOf(camera, body))
        for (const Stroke& s : part.strokes)
            for (Vec3 p : s.points) {
                const Vec3 q = camera.project(p);
                box.add(q.x, q.y, s.radius + kOutline);
            }
    return box;
}

void drawFigure(cairo_t* cr, const View& view, const Body& body, const FigureStyle& style) {
    const double torsoDepth = view.camera.project(lerp(body.neckBase, body.pelvis, 0.5)).z;
    const bool silhouette = style.look == FigureLook::Silhouette;
    for (const Part& part : partsOf(view.camera, body)) {
        // Parts behind the body's middle fall into shade, so near and far limbs part.
        const double behind = std::clamp((torsoDepth - part.depth) / (2 * Proportions::shoulderHalf), 0.0, 1.0);
        if (silhouette) {
            const Colour fill = style.silhouette.mix(style.cutout, 0.32 * behind);
            // All the borders of a part go down before its fills, so its strokes merge into one
            // shape while the border still cuts it out from the parts behind.
            for (const Stroke& s : part.strokes)
                if (s.layer == Layer::Body) paintStroke(cr, view, s, 1.4, style.cutout);
            for (const Stroke& s : part.strokes)
                if (s.layer == Layer::Body) paintStroke(cr, view, s, 0, fill);
            continue;
        }
        // Here each stroke gets its own outline before its fill, so the edges of clothes and shoes
        // show within a part.
        for (const Stroke& s : part.strokes) {
            paintStroke(cr, view, s, kOutline, s.colour.darker(0.32));
            paintStroke(cr, view, s, 0, s.colour.darker(0.22 * behind));
        }
        // Hair and eyes are painted at the head's turn in the depth order, so an arm nearer the
        // viewer still covers the face.
        if (part.head) {
            paintHair(cr, view, body, palette::hair.darker(0.15 * behind));
            paintEyes(cr, view, body, palette::hair.darker(0.3));
        }
    }
}

}  // namespace assetgen
