/*
 * Makes 32-bit surfaces over SDL_malloc memory that the surface itself then owns, so
 * SDL_FreeSurface releases both.
 */
#include "engine/render/UnclearedSurface.h"

#include <SDL.h>

#include <cstddef>

namespace engine {

SDL_Surface* unclearedSurface(int w, int h) {
    void* pixels = SDL_malloc(size_t(w) * size_t(h) * 4);
    SDL_Surface* out = pixels ? surfaceTakingPixels(pixels, w, h, w * 4) : nullptr;
    // Without a surface the block is still this function's to free; a null from a failed
    // allocation is harmless here.
    if (!out) SDL_free(pixels);
    return out;
}

SDL_Surface* surfaceTakingPixels(void* pixels, int w, int h, int pitch) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (out) out->flags &= ~Uint32(SDL_PREALLOC);  // the surface frees the pixels with itself
    return out;
}

}  // namespace engine
