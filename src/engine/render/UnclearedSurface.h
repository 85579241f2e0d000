#pragma once

struct SDL_Surface;

namespace engine {

// An ARGB8888 surface whose pixels are not cleared first, for a caller that writes every one.
SDL_Surface* unclearedSurface(int w, int h);
// An ARGB8888 surface over `pixels` (from SDL_malloc), rows `pitch` bytes apart, which frees
// them with itself; null when it cannot be made, the pixels then staying the caller's.
SDL_Surface* surfaceTakingPixels(void* pixels, int w, int h, int pitch);

}  // namespace engine
