#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/render/Shrink.h"

using namespace engine;

namespace {

// A picture of pseudo-random bytes, alpha among them, from a fixed seed.
SDL_Surface* randomPicture(int w, int h, unsigned seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int i = 0; i < w * 4; ++i) row[i] = Uint8(random());
    }
    return s;
}

// The first differing pixel of two surfaces of one size, or "" when every byte is the same.
std::string firstDifference(const SDL_Surface* expected, const SDL_Surface* actual) {
    for (int y = 0; y < expected->h; ++y) {
        const auto* e = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) + y * expected->pitch);
        const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(actual->pixels) + y * actual->pitch);
        for (int x = 0; x < expected->w; ++x)
            if (e[x] != a[x])
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(e[x]) + " expected, " +
                       std::to_string(a[x]);
    }
    return "";
}

// Shrinks `part` of `source` to w x h both ways: "" when the pixels are the same byte for byte.
std::string differenceFromSdl(SDL_Surface* source, const SDL_Rect& part, int w, int h) {
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* actual = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::string difference;
    if (SDL_SoftStretchLinear(source, &part, expected, nullptr) != 0) {
        difference = std::string("SDL did not stretch: ") + SDL_GetError();
    } else {
        shrinkLinear(source, part, actual);
        difference = firstDifference(expected, actual);
    }
    SDL_FreeSurface(actual);
    SDL_FreeSurface(expected);
    return difference;
}

}  // namespace

TEST(Shrink, GivesTheSamePixelsAsSdlsLinearStretch) {
    struct Case {
        int sourceW, sourceH;
        SDL_Rect part;  // within the source
        int w, h;
    };
    const Case cases[] = {
        {410, 450, {0, 0, 410, 450}, 405, 300},  // a background picture drawn smaller
        {170, 65, {0, 0, 170, 65}, 140, 52},     // a button
        {1200, 30, {0, 0, 1200, 30}, 400, 10},   // a third in both axes
        {101, 9, {0, 0, 101, 9}, 37, 9},         // odd widths, one axis only
        {9, 57, {0, 0, 9, 57}, 9, 20},           // the other axis only
        {255, 3, {0, 0, 255, 3}, 254, 2},        // one pixel less
        {3, 2, {0, 0, 3, 2}, 2, 1},
        {33, 17, {0, 0, 33, 17}, 1, 1},          // to a single pixel
        {1, 40, {0, 0, 1, 40}, 1, 13},           // a column one pixel wide
        {40, 1, {0, 0, 40, 1}, 11, 1},           // a row one pixel high
        {2, 2, {0, 0, 2, 2}, 1, 1},
        {7, 6, {0, 0, 7, 6}, 5, 6},              // widths that end between vector steps
        {300, 200, {37, 51, 150, 101}, 61, 47},  // a frame cut from a sheet
        {300, 200, {299, 0, 1, 200}, 1, 99},     // its last column
        {64, 64, {0, 0, 64, 64}, 64, 64},        // the same size
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.part.w) + "x" + std::to_string(c.part.h) + " to " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        SDL_Surface* source = randomPicture(c.sourceW, c.sourceH, seed++);
        EXPECT_EQ(differenceFromSdl(source, c.part, c.w, c.h), "");
        SDL_FreeSurface(source);
    }
}

// Every width from 1 to 24 pixels shrunk to every smaller one, the height too, so that every
// pad, step and vector tail occurs on many rows.
TEST(Shrink, GivesTheSamePixelsAsSdlsLinearStretchAtEverySmallSize) {
    unsigned seed = 1000;
    for (int from = 1; from <= 24; ++from) {
        SDL_Surface* source = randomPicture(from, 97, seed++);
        for (int to = 1; to <= from; ++to) {
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            EXPECT_EQ(differenceFromSdl(source, {0, 0, from, 97}, to, 40 + to), "");
        }
        SDL_FreeSurface(source);
    }
}
