#include "engine/render/BlendFill.h"

#include <cstdint>

namespace engine {

namespace {

// One row of `pixels` 32-bit pixels: byte k of each pixel becomes byte * keep[k] / 255 + add[k].
void blendRow(uint8_t* row, int pixels, const uint8_t keep[4], const uint8_t add[4]) {
    for (int i = 0; i < pixels * 4; i += 4)
        for (int k = 0; k < 4; ++k) row[i + k] = uint8_t(unsigned(row[i + k]) * keep[k] / 255u + add[k]);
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

}  // namespace engine
