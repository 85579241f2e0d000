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

}  // namespace engine
