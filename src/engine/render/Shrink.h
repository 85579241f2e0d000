#pragma once
#include <SDL.h>

namespace engine {

// Scales `part` of the 32-bit `source` to the whole of the same-format `out`, which is no
// larger than `part` in either axis, by SDL_SoftStretchLinear's bilinear arithmetic on
// x86-64: the same 16.16 steps from the first pixel's centre, the same 7-bit weights, the
// vertical pair summed at full precision before the horizontal one and the sum cut by 14
// bits, edge pixels repeated. So the pixels are the same byte for byte, but the vertical
// pass runs on whole source rows in vector registers and the horizontal one four pixels a
// step. `part` lies within `source`.
void shrinkLinear(const SDL_Surface* source, const SDL_Rect& part, SDL_Surface* out);

}  // namespace engine
