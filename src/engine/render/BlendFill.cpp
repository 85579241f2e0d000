#include "engine/render/BlendFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// One row of `pixels` 32-bit pixels: byte k of each pixel becomes byte * keep[k] / 255 + add[k].
void blendRow(uint8_t* row, int pixels, const uint8_t keep[4], const uint8_t add[4]) {
    for (int i = 0; i < pixels * 4; i += 4)
        for (int k = 0; k < 4; ++k) row[i + k] = uint8_t(unsigned(row[i + k]) * keep[k] / 255u + add[k]);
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

// One row of `pixels` source pixels over the surface's.
void blendCopyRow(const uint8_t* source, uint8_t* row, int pixels) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(0xFF);
    const __m128i alphaLanes = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i opaqueAlpha = _mm_set1_epi32(int(0xFF000000u)), alphaMask = opaqueAlpha;
    // The 8 bytes of two pixels widened to 16 bits, blended; the alpha lane's source counts as 255.
    const auto blendHalf = [&](__m128i s, __m128i d) {
        __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i sourcePart = _mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(a, alphaLanes)), 8);
        const __m128i belowPart = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_xor_si128(a, full)), 8);
        return _mm_add_epi16(sourcePart, belowPart);
    };
    for (; i + 4 <= pixels; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, opaqueAlpha), clear = _mm_cmpeq_epi32(alpha, zero);
        const int opaqueBits = _mm_movemask_epi8(opaque), clearBits = _mm_movemask_epi8(clear);
        if (clearBits == 0xFFFF) continue;
        auto* at = reinterpret_cast<__m128i*>(row + i * 4);
        if (opaqueBits == 0xFFFF) {
            _mm_storeu_si128(at, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(at);
        const __m128i blended = _mm_packus_epi16(blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                                 blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        __m128i out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, blended));
        out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(at, out);
    }
#endif
    for (; i < pixels; ++i) {
        uint32_t s = 0, d = 0;
        std::memcpy(&s, source + i * 4, 4);
        std::memcpy(&d, row + i * 4, 4);
        d = blendPixel(s, d);
        std::memcpy(row + i * 4, &d, 4);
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
    for (int y = 0; y < clipped.h; ++y) blendRow(base + y * surface->pitch, clipped.w, keep, add);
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
    for (int y = 0; y < h; ++y) blendCopyRow(from + y * source->pitch, onto + y * surface->pitch, w);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace engine
