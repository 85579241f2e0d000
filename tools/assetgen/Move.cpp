/*
 * Finds moves by id and samples their loops. Move::at turns a time into a position among the keys
 * and runs a spline through the four keys around it, wrapping at both ends so the loop has no
 * seam. The pose it returns still has to be solved into a body by the caller.
 */
#include "Move.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assetgen {

namespace {

// Catmull-Rom: u = 0 gives exactly p1 and u = 1 exactly p2, while p0 and p3 only shape the
// tangents. Values between may overshoot the keys.
Vec3 spline(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, double u) {
    const double u2 = u * u, u3 = u2 * u;
    return 0.5 * ((2 * p1) + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 + (3 * p1 - p0 - 3 * p2 + p3) * u3);
}

double spline(double a, double b, double c, double d, double u) { return spline(Vec3{a}, Vec3{b}, Vec3{c}, Vec3{d}, u).x; }

}  // namespace

const Move& lookUp(const MoveBook& book, std::string_view id, std::string_view kind) {
    const auto it = book.find(id);
    if (it == book.end()) {
        std::fprintf(stderr, "assetgen: no %.*s drawing for '%.*s'\n", static_cast<int>(kind.size()), kind.data(),
                     static_cast<int>(id.size()), id.data());
        std::abort();
    }
    return it->second;
}

Move Move::forIcon() const {
    Move m = *this;
    if (iconCamera) m.camera = *iconCamera;
    return m;
}

Pose Move::at(double t) const {
    const int n = static_cast<int>(keys.size());
    if (n == 1) return keys[0];
    // With 4 keys, t = 0.9 gives pos 3.6: key 3 blends towards key 0 at u = 0.6, with keys 2 and 1
    // as outer neighbours. There must be at least one key.
    const double pos = (t - std::floor(t)) * n;
    const int i = static_cast<int>(pos) % n;
    const double u = pos - std::floor(pos);
    const Pose& a = keys[(i + n - 1) % n];
    const Pose& b = keys[i];
    const Pose& c = keys[(i + 1) % n];
    const Pose& d = keys[(i + 2) % n];
    // Fields not mixed below, such as the anchors, come from key b. Neighbouring keys should
    // therefore anchor a limb alike, or targets from different frames get blended.
    Pose p = b;
    auto mix = [&](auto member) { p.*member = spline(a.*member, b.*member, c.*member, d.*member, u); };
    mix(&Pose::pelvis);
    mix(&Pose::spine);
    mix(&Pose::chestFace);
    mix(&Pose::hipUp);
    mix(&Pose::hipFace);
    mix(&Pose::head);
    mix(&Pose::headYaw);
    mix(&Pose::shoulderShift);
    for (int k = 0; k < kLimbs; ++k) {
        p.target[k] = spline(a.target[k], b.target[k], c.target[k], d.target[k], u);
        p.pole[k] = spline(a.pole[k], b.pole[k], c.pole[k], d.pole[k], u);
    }
    for (int k = 0; k < 2; ++k) p.footDir[k] = spline(a.footDir[k], b.footDir[k], c.footDir[k], d.footDir[k], u);
    return p;
}

}  // namespace assetgen
