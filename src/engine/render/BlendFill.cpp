#include "engine/render/BlendFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/render/Avx2Clone.h"

namespace engine {

namespace {

// Thirty-two bytes (eight pixels), and the same widened to 16 bits: the compiler keeps them in
// vector registers, two or four of them each where the processor's are narrower.
using Bytes = uint8_t __attribute__((vector_size(32)));
using Words = uint16_t __attribute__((vector_size(64)));

// `rows` rows of `pixels` 32-bit pixels, `pitch` bytes apart: byte k of each pixel becomes
// byte * keep[k] / 255 + add[k] (x / 255 taken as (x + 1 + (x >> 8)) >> 8, the same for every x
// up to 255 * 255). Made twice, the wider vectors taken where the processor has them.
AVX2_CLONE void blendRows(uint8_t* first, int pitch, int rows, int pixels,
                          const uint8_t keep[4], const uint8_t add[4]) {
    Words keepAll;
    Bytes addAll;
    for (int k = 0; k < int(sizeof(Bytes)); ++k) keepAll[k] = keep[k % 4], addAll[k] = add[k % 4];
    const int bytes = pixels * 4;
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = first + std::ptrdiff_t(y) * pitch;
        int i = 0;
        for (; i + int(sizeof(Bytes)) <= bytes; i += int(sizeof(Bytes))) {
            Bytes v;
            std::memcpy(&v, row + i, sizeof v);
            const Words kept = __builtin_convertvector(v, Words) * keepAll;
            v = __builtin_convertvector((kept + 1 + (kept >> 8)) >> 8, Bytes) + addAll;
            std::memcpy(row + i, &v, sizeof v);
        }
        for (; i < bytes; ++i) row[i] = uint8_t(unsigned(row[i]) * keep[i % 4] / 255u + add[i % 4]);
    }
}

// One source pixel over one surface pixel, as SDL's software renderer blends them.
uint32_t blendPixel(uint32_t source, uint32_t below) {
    const uint32_t a = source >> 24;
    if (a == 0) return below;
    if (a == 255) return source;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = shift == 24 ? 255 : (source >> shift) & 0xFF, d = (below >> shift) & 0xFF;
        out |= ((s * a >> 8) + (d * (255 - a) >> 8)) << shift;
    }
    return out;
}

// `rows` rows of `pixels` source pixels over the surface's, as blendPixel blends them. Made
// twice, the wider vectors taken where the processor has them.
AVX2_CLONE void blendCopyRows(const uint8_t* from, int fromPitch, uint8_t* onto, int ontoPitch, int rows, int pixels) {
    using Pixels = uint32_t __attribute__((vector_size(sizeof(Bytes))));
    constexpr int step = int(sizeof(Bytes)) / 4;
    Bytes alphaBytes{};  // the alpha byte of every pixel
    for (int k = 3; k < int(sizeof(Bytes)); k += 4) alphaBytes[k] = 255;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* source = from + std::ptrdiff_t(y) * fromPitch;
        uint8_t* row = onto + std::ptrdiff_t(y) * ontoPitch;
        int i = 0;
        for (; i + step <= pixels; i += step) {
            Bytes s, d;
            std::memcpy(&s, source + i * 4, sizeof s);
            const Pixels alpha = reinterpret_cast<const Pixels&>(s) >> 24;
            const Pixels opaque = alpha == 255, clear = alpha == 0;
            // Wholly see-through pixels leave the row as it is; wholly covering ones replace it.
            Pixels anyUncovered = ~opaque, anyShown = ~clear;
            uint64_t words[2][sizeof(Pixels) / 8];
            std::memcpy(words[0], &anyUncovered, sizeof anyUncovered);
            std::memcpy(words[1], &anyShown, sizeof anyShown);
            uint64_t uncovered = 0, shown = 0;
            for (size_t k = 0; k < sizeof(Pixels) / 8; ++k) uncovered |= words[0][k], shown |= words[1][k];
            if (!shown) continue;
            if (!uncovered) {
                std::memcpy(row + i * 4, &s, sizeof s);
                continue;
            }
            std::memcpy(&d, row + i * 4, sizeof d);
            const Pixels a = alpha * 0x01010101u;
            const Words sw = __builtin_convertvector(s | alphaBytes, Words);
            const Words aw = __builtin_convertvector(reinterpret_cast<const Bytes&>(a), Words);
            const Words dw = __builtin_convertvector(d, Words);
            const Bytes blended = __builtin_convertvector(((sw * aw) >> 8) + ((dw * (255 - aw)) >> 8), Bytes);
            const Bytes covering = reinterpret_cast<const Bytes&>(opaque), through = reinterpret_cast<const Bytes&>(clear);
            const Bytes out = (s & covering) | (d & through) | (blended & ~(covering | through));
            std::memcpy(row + i * 4, &out, sizeof out);
        }
        for (; i < pixels; ++i) {
            uint32_t sp = 0, dp = 0;
            std::memcpy(&sp, source + i * 4, 4);
            std::memcpy(&dp, row + i * 4, 4);
            dp = blendPixel(sp, dp);
            std::memcpy(row + i * 4, &dp, 4);
        }
    }
}

}  // namespace

bool blendFillRect(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || !surface || !surface->format) return false;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&rect, &bounds, &clipped)) return true;
    const unsigned a = color.a, inverse = 255u - a;
    // Bytes in memory, lowest first: blue, green, red, then alpha (unused in RGB888).
    const bool withAlpha = format == SDL_PIXELFORMAT_ARGB8888;
    const uint8_t keep[4] = {uint8_t(inverse), uint8_t(inverse), uint8_t(inverse), uint8_t(withAlpha ? inverse : 0)};
    const uint8_t add[4] = {uint8_t(color.b * a / 255u), uint8_t(color.g * a / 255u), uint8_t(color.r * a / 255u),
                            uint8_t(withAlpha ? a : 0)};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* base = static_cast<uint8_t*>(surface->pixels) + clipped.y * surface->pitch + clipped.x * 4;
    blendRows(base, surface->pitch, clipped.h, clipped.w, keep, add);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

bool blendCopy(const SDL_Surface* source, const SDL_Rect& area, SDL_Surface* surface, SDL_Point to,
               const SDL_Rect& clip) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || !source || !source->format || !surface || !surface->format ||
        source->format->format != SDL_PIXELFORMAT_ARGB8888 || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    // As SDL_UpperBlit: the area within the source, then the place within the clip.
    int sx = area.x, sy = area.y, w = area.w, h = area.h, dx = to.x, dy = to.y;
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    w = std::min(w, source->w - sx);
    h = std::min(h, source->h - sy);
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&clip, &bounds, &shown)) return true;
    if (const int cut = shown.x - dx; cut > 0) w -= cut, dx += cut, sx += cut;
    if (const int cut = dx + w - shown.x - shown.w; cut > 0) w -= cut;
    if (const int cut = shown.y - dy; cut > 0) h -= cut, dy += cut, sy += cut;
    if (const int cut = dy + h - shown.y - shown.h; cut > 0) h -= cut;
    if (w <= 0 || h <= 0) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const auto* from = static_cast<const uint8_t*>(source->pixels) + sy * source->pitch + sx * 4;
    auto* onto = static_cast<uint8_t*>(surface->pixels) + dy * surface->pitch + dx * 4;
    blendCopyRows(from, source->pitch, onto, surface->pitch, h, w);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace engine
