#pragma once
#include <SDL.h>

namespace engine {

// Blends one colour over a rectangle of a 32-bit surface with the arithmetic of SDL's
// software renderer (each channel: dst * (255 - a) / 255 + colour * a / 255; the
// alpha of an ARGB8888 surface the same way, the unused byte of RGB888 cleared), so
// the pixels are the same, but a row at a time on all its bytes at once, which the
// compiler turns into vector instructions: a blended full-screen shade in software
// costs a fraction of SDL's pixel-by-pixel loop. The rectangle is clipped to the
// surface's bounds. False, and nothing drawn, for any other pixel format.
bool blendFillRect(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color);

// Copies `area` of the ARGB8888 `source` onto the ARGB8888 `surface`, its top-left corner at
// `to`, blending by each source pixel's alpha with the arithmetic SDL's software renderer
// uses for a texture copied 1:1 without colour or alpha modulation (a pixel of alpha 0
// leaves the surface as it is, one of alpha 255 replaces it; every byte between is
// (source * alpha >> 8) + (surface * (255 - alpha) >> 8), the alpha byte's source taken
// as 255), so the pixels are the same, but eight at a time. Clipped as SDL_BlitSurface
// clips: to the source, to `clip` and to the surface. False, and nothing drawn, for any
// other pixel format.
bool blendCopy(const SDL_Surface* source, const SDL_Rect& area, SDL_Surface* surface, SDL_Point to,
               const SDL_Rect& clip);

}  // namespace engine
