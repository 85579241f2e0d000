#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

// The letters of one drawn line: the coverage of each pixel, row after row, in the line's
// one colour.
struct Letters {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
};

// What a start's first frame asked of its fonts, kept in a file for the next start: each
// line's size, each font size's line height, the advance of each character it wrapped
// text with and the letters of each drawn line, by the keys the fonts give them, with a
// stamp of each font file they came from.
struct KeptTexts {
    std::map<std::string, std::string> fontStamps;  // by font name
    std::unordered_map<std::string, Vec2> sizes;
    std::unordered_map<std::string, int> lineHeights;
    std::unordered_map<std::string, int> advances;
    std::unordered_map<std::string, Letters> letters;
};

// The texts kept in `file`; none when it is missing, cut short or written by another
// version of this format.
std::optional<KeptTexts> readKeptTexts(const std::string& file);
// Writes beside `file` and renames, so a reader never finds half a file.
bool writeKeptTexts(const std::string& file, const KeptTexts& texts);

}  // namespace engine
