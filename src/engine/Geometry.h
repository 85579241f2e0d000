/*
 * Plain value types for 2D layout and drawing: points, upright boxes, 8-bit colours and affine
 * transforms. A transform carries points from a child's space to its parent's, so a tree
 * multiplies parent by local on the way down, and inverse() leads back. place() turns a local box
 * into the upright box that holds it afterwards.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
};

struct Bounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    // All four edges count as inside, so a point on the border shared by two boxes is in both.
    bool contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static constexpr Color rgb(uint32_t hex, uint8_t alpha = 255) {
        // Each cast keeps the low 8 bits: 0x123456 gives r 0x12, g 0x34, b 0x56.
        return {uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), alpha};
    }
    bool operator==(const Color&) const = default;
};

// 2D affine transform: [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine rotateDeg(float deg) {
        const float r = deg * float(M_PI) / 180.f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    // The right operand acts first: (m * o).apply(p) equals m.apply(o.apply(p)), so swapping the
    // operands changes the result.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The upright box around `box` once placed by this transform.
    Bounds place(const Bounds& box) const {
        // Starts inside out, so the first corner replaces all four limits.
        Bounds out{1e30f, 1e30f, -1e30f, -1e30f};
        for (const Vec2 corner : {Vec2{box.xMin, box.yMin}, Vec2{box.xMax, box.yMin}, Vec2{box.xMin, box.yMax},
                                  Vec2{box.xMax, box.yMax}}) {
            const Vec2 p = apply(corner);
            out = {std::fmin(out.xMin, p.x), std::fmin(out.yMin, p.y), std::fmax(out.xMax, p.x),
                   std::fmax(out.yMax, p.y)};
        }
        return out;
    }
    Affine inverse() const {
        const float det = a * d - b * c;
        // A flattened transform, such as scale(0, 1), has no inverse; the all-zero result sends
        // every point to the origin.
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    float rotationDeg() const { return std::atan2(b, a) * 180.f / float(M_PI); }
    float scaleX() const { return std::sqrt(a * a + b * b); }
    float scaleY() const { return (a * d - b * c) / scaleX(); }  // negative when mirrored
};

}  // namespace engine
