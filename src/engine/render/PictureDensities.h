#pragma once
// Copies of the picture files at fixed densities below their own (pictures are drawn at 3 px
// per dp, animation sheets at 2), for screens that draw pictures at fewer pixels than the
// files hold. The generator writes a copy where the picture's size (a sheet's: its frame's)
// scales to whole pixels; the renderer decodes the smallest file that is still at least
// as large as the picture is drawn.
#include <array>
#include <string>

namespace engine {

struct CopyDensity {
    int num, den;      // pixels per dp: num / den
    const char* name;  // the folder the copies lie in, under the asset folder
};

inline constexpr std::array<CopyDensity, 2> kCopyDensities{{{3, 2, "1.5x"}, {2, 1, "2x"}}};  // smallest first

inline std::string copyPath(const std::string& path, const CopyDensity& density) {
    return std::string("scaled/") + density.name + "/" + path;
}

}  // namespace engine
