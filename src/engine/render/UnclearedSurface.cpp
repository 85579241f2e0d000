#include "engine/render/UnclearedSurface.h"

#include <SDL.h>

#include <cstddef>

namespace engine {

SDL_Surface* unclearedSurface(int w, int h) {
    void* pixels = SDL_malloc(size_t(w) * size_t(h) * 4);
    SDL_Surface* out =
        pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (!out) {
        SDL_free(pixels);
        return nullptr;
    }
    out->flags &= ~Uint32(SDL_PREALLOC);  // the surface frees the pixels with itself
    return out;
}

}  // namespace engine
