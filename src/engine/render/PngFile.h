#pragma once
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine {

// Decodes a PNG of 8-bit RGB or RGBA samples, not interlaced (the kind the asset
// generator writes), straight into an ARGB8888 surface, inflating the whole image in
// one call. Null for any other kind of file and for a damaged one, which the general
// loader then reads or reports.
SDL_Surface* decodePlainPng(const std::string& file);
// As decodePlainPng, but only the top `parts` of `whole` equal bands of rows (e.g. the
// top quarter: 1 of 4), the same pixels as those rows of the whole picture; what lies
// below is not inflated, and the chunks of image data that hold only it are neither read
// nor checked. Of those rows, only the left `leftParts` of `across` equal bands
// of columns are read into the surface (each row is inflated whole, but what lies right of
// them is neither unfiltered nor converted). Null too when the height is not a multiple of
// `whole` or the width not one of `across`.
SDL_Surface* decodePlainPngTop(const std::string& file, uint32_t parts, uint32_t whole, uint32_t leftParts = 1,
                               uint32_t across = 1);

}  // namespace engine
