#pragma once
#include <string>

struct SDL_Surface;

namespace engine {

// Decodes a PNG of 8-bit RGB or RGBA samples, not interlaced (the kind the asset
// generator writes), straight into an ARGB8888 surface, inflating the whole image in
// one call. Null for any other kind of file and for a damaged one, which the general
// loader then reads or reports.
SDL_Surface* decodePlainPng(const std::string& file);

}  // namespace engine
