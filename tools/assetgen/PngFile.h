#pragma once
// Writes output files; a file whose bytes did not change is left alone, so the build
// sees no new timestamps.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

// The picture as a PNG of 8-bit samples (RGB when no pixel is see-through, else RGBA), its
// rows filtered for a quick read, its image data in chunks that can be read one by one.
Bytes encodePng(cairo_surface_t* surface);
// Whether the file holds exactly these bytes.
bool holds(const std::filesystem::path& path, const Bytes& bytes);
// Creates missing folders; answers false when the file could not be written.
bool writeIfChanged(const std::filesystem::path& path, const Bytes& bytes);
// As writeIfChanged, but written even when the bytes are the same: the file gets a new time.
bool writeFile(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace assetgen
