#pragma once

struct SDL_Surface;

namespace engine {

// An ARGB8888 surface whose pixels are not cleared first, for a caller that writes every one.
SDL_Surface* unclearedSurface(int w, int h);

}  // namespace engine
