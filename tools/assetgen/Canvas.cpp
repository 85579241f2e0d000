/*
 * Owns a Cairo image surface together with its context, and supplies the drawing helpers the
 * pictures share. Path helpers append a shape and gradient helpers set the source, leaving the
 * painting to the caller, while the fill helpers and dropShadow paint at once. shrunk and
 * dropShadow also work on raw pixel memory, so they flush pending drawing before touching it and
 * mark the written surface dirty afterwards. Canvas can be moved but not copied, and the helpers
 * take a plain cairo_t, so they can draw on a mask as well as on a Canvas.
 */
#include "Canvas.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace assetgen {

// The context is made from surface_, which works because the header declares surface_ before cr_
// and members are initialised in declaration order.
Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)),
      width_(width),
      height_(height) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    // Both handles are null after the canvas has been moved from.
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

// The source gives up both handles but keeps its size, so a moved-from canvas must not be drawn on
// until another is assigned to it.
Canvas::Canvas(Canvas&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

// Swapping hands the old surface to `other`, whose destructor releases it; assigning a canvas to
// itself changes nothing.
Canvas& Canvas::operator=(Canvas&& other) noexcept {
    std::swap(surface_, other.surface_);
    std::swap(cr_, other.cr_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    return *this;
}

namespace {

// The pixels of a row (or column) of `full` under each of the `out` pixels it shrinks to, and
// how much of each: measured in 1/num of a pixel of `full`, so every pixel's weights add up to den.
struct Tap {
    int at, weight;
};
// With num 2 and den 3, output pixel 0 spans 0 to 3 and takes pixel 0 with weight 2 and pixel 1
// with weight 1; output pixel 1 spans 3 to 6 and takes pixel 1 with weight 1 and pixel 2 with
// weight 2.
std::vector<std::vector<Tap>> taps(int out, int num, int den) {
    std::vector<std::vector<Tap>> all(static_cast<size_t>(out));
    for (int o = 0; o < out; ++o) {
        const int from = o * den, to = from + den;  // in 1/num pixels of the full picture
        for (int i = from / num; i * num < to; ++i) {
            const int weight = std::min(to, (i + 1) * num) - std::max(from, i * num);
            if (weight > 0) all[size_t(o)].push_back({i, weight});
        }
    }
    return all;
}

}  // namespace

Canvas shrunk(const Canvas& full, int num, int den) {
    // Rounding the size down keeps every tap inside the full picture.
    Canvas out(full.width() * num / den, full.height() * num / den);
    cairo_surface_flush(full.surface());
    cairo_surface_flush(out.surface());
    const unsigned char* in = cairo_image_surface_get_data(full.surface());
    unsigned char* to = cairo_image_surface_get_data(out.surface());
    const int inStride = cairo_image_surface_get_stride(full.surface());
    const int outStride = cairo_image_surface_get_stride(out.surface());
    // The weights across do not depend on the row, nor those down on the column, so each axis is
    // worked out once.
    const auto across = taps(out.width(), num, den), down = taps(out.height(), num, den);
    // Each axis's weights add up to den, so their products add up to den * den: at 2/3 the first
    // pixel has 4 + 2 + 2 + 1 = 9.
    const uint32_t area = uint32_t(den * den);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                for (const Tap& row : down[size_t(y)])
                    for (const Tap& column : across[size_t(x)])
                        sum += uint32_t(in[row.at * inStride + column.at * 4 + c] * row.weight * column.weight);
                // Adding half the divisor rounds to nearest. A full 255 everywhere still gives
                // 255, so the byte cannot overflow.
                to[y * outStride + x * 4 + c] = static_cast<unsigned char>((sum + area / 2) / area);
            }
    cairo_surface_mark_dirty(out.surface());
    return out;
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half a side would make the corner arcs overlap: a 40 by 10 box asked for 8
    // gets 5, a pill.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, Cairo would draw a line from the current point to the first arc.
    // Between the arcs that same joining line is wanted, as it forms the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, Vec2 c, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

void fillCircle(cairo_t* cr, Vec2 c, double r, Colour colour) {
    circlePath(cr, c, r);
    setColour(cr, colour);
    cairo_fill(cr);
}

void fillCapsule(cairo_t* cr, Vec2 a, Vec2 b, double r, Colour colour) {
    // Cap, width and colour are restored at the end, unlike in fillCircle, which leaves its colour
    // as the source. When a and b coincide, the round caps still draw a dot of radius r.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2 * r);
    setColour(cr, colour);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can go.
    cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, Vec2 centre, double r, Colour inner, Colour outer) {
    // The inner circle has radius zero, so the blend starts at the centre itself; past r the outer
    // colour carries on.
    cairo_pattern_t* p = cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

namespace {

// One horizontal and one vertical running-sum box blur pass over an A8 image.
void boxBlur(std::vector<std::uint8_t>& px, int w, int h, int stride, int radius) {
    if (radius < 1) return;
    std::vector<std::uint8_t> line(std::max(w, h));
    const int span = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        // The sum slides along by adding the pixel that enters the window and dropping the one
        // that leaves, so the cost does not grow with the radius. Past the ends the edge pixel is
        // repeated. Results go to `line` first because the sum still needs unblurred values: with
        // radius 1, the row 0 0 90 0 becomes 0 30 30 30.
        std::uint8_t* row = px.data() + y * stride;
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += row[std::clamp(i, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            line[x] = static_cast<std::uint8_t>(sum / span);
            sum += row[std::min(x + radius + 1, w - 1)] - row[std::max(x - radius, 0)];
        }
        std::copy(line.begin(), line.begin() + w, row);
    }
    for (int x = 0; x < w; ++x) {
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += px[std::clamp(i, 0, h - 1) * stride + x];
        for (int y = 0; y < h; ++y) {
            line[y] = static_cast<std::uint8_t>(sum / span);
            sum += px[std::min(y + radius + 1, h - 1) * stride + x] - px[std::max(y - radius, 0) * stride + x];
        }
        for (int y = 0; y < h; ++y) px[y * stride + x] = line[y];
    }
}

}  // namespace

void dropShadow(cairo_t* cr, int width, int height, const PathFn& path, double blur, double dx, double dy, Colour colour) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // The mask takes the caller's transform before the shift, so the shape lands where cr would
    // draw it and dx, dy count in user units.
    cairo_set_matrix(m, &matrix);
    cairo_translate(m, dx, dy);
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);

    const int stride = cairo_image_surface_get_stride(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    std::vector<std::uint8_t> px(data, data + stride * height);
    // matrix.xx turns the blur from user units into pixels, shared over three passes, which
    // together come close to a Gaussian. A blur of 12 at scale 2 gives radius 8.
    const int radius = std::max(1, static_cast<int>(blur * matrix.xx / 3));
    for (int pass = 0; pass < 3; ++pass) boxBlur(px, width, height, stride, radius);
    std::copy(px.begin(), px.end(), data);
    cairo_surface_mark_dirty(mask);

    cairo_save(cr);
    // The mask is already in surface pixels, so the caller's transform must not apply a second
    // time.
    cairo_identity_matrix(cr);
    setColour(cr, colour);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

}  // namespace assetgen
