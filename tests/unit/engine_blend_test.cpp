/*
 * Holds the engine's own pixel blending to the results of SDL's software renderer, byte for byte.
 * The first tests run blendFillRect and blendCopy on one surface and SDL on an identical one and
 * compare their memory; the later ones draw whole frames with an offscreen Renderer and compare
 * pixels read back from it. The input patterns pair many alphas with many colours, so that a
 * difference of one in rounding shows up. Where a pixel format is not handled, the functions must
 * return false and leave the surface as it was.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <algorithm>
#include <vector>

#include "engine/render/BlendFill.h"
#include "engine/render/Renderer.h"
#include "engine/text/Fonts.h"
#include "platform/Log.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// 256 x 256 pixels in which every value of every byte occurs against every row.
SDL_Surface* everyByteValue(Uint32 format) {
    // The caller owns the surface and frees it. Alpha follows the row and red the column: in
    // ARGB8888, x = 10 and y = 3 give alpha 3, red 10, green 245 and blue 10 * 7 + 3 = 73.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format);
    for (int y = 0; y < 256; ++y) {
        // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 256; ++x)
            row[x] = Uint32(y) << 24 | Uint32(x) << 16 | Uint32(255 - x) << 8 | Uint32((x * 7 + y) & 255);
    }
    return s;
}

// Another such pattern, for what lies below: every alpha against every colour in other pairs.
SDL_Surface* everyByteValueBelow() {
    // Here alpha follows the column. With everyByteValue laid over it in place, whose alpha
    // follows the row, each source alpha from 0 to 255 meets each alpha below exactly once. The
    // caller frees this surface too.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 256; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 256; ++x)
            row[x] = Uint32(x) << 24 | Uint32((x * 13 + y) & 255) << 16 | Uint32(y) << 8 | Uint32(255 - y);
    }
    return s;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    // Whole rows are compared, including any bytes between the end of a row and the pitch, while
    // width and format are not looked at. It therefore suits surfaces created with the same size
    // and format, as in the tests below.
    return a->h == b->h && a->pitch == b->pitch && std::memcmp(a->pixels, b->pixels, size_t(a->h * a->pitch)) == 0;
}

}  // namespace

TEST(BlendFill, EveryByteBlendsAsSdlsSoftwareRendererBlendsIt) {
    struct Case {
        SDL_Color color;
        SDL_Rect rect;  // partly off the surface in some cases
    };
    // The alphas include 1 and 254, next to the ends of the range, where rounding errors show. The
    // last two rectangles are cut by the surface: the one at x = -20 leaves columns 0 to 79, the
    // one at y = -5 leaves rows 0 to 34.
    const Case cases[] = {
        {{0, 0, 0, 204}, {0, 0, 256, 256}},       {{0, 0, 0, 77}, {0, 0, 256, 256}},
        {{255, 255, 255, 1}, {0, 0, 256, 256}},   {{255, 128, 3, 254}, {0, 0, 256, 256}},
        {{17, 200, 99, 128}, {-20, 30, 100, 300}}, {{90, 0, 255, 33}, {200, -5, 80, 40}},
    };
    // In RGB888 the top byte of a pixel is not alpha, yet the comparison covers it, so the fill
    // must leave in that byte the same value as SDL does.
    for (const Uint32 format : {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB888)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << " alpha " << int(c.color.a)
                                            << " at " << c.rect.x << "," << c.rect.y);
            SDL_Surface* bySdl = everyByteValue(format);
            SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(bySdl);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRect(sdl, &c.rect);
            // SDL may queue drawing commands; the flush carries them out, so that the surface
            // holds the result before it is compared.
            SDL_RenderFlush(sdl);
            SDL_Surface* ours = everyByteValue(format);
            // True means the fill was carried out here and needs no help from SDL.
            EXPECT_TRUE(blendFillRect(ours, c.rect, c.color));
            EXPECT_TRUE(samePixels(ours, bySdl));
            // The software renderer draws into the surface but does not own it. The renderer goes
            // first, and the surface is freed separately.
            SDL_DestroyRenderer(sdl);
            SDL_FreeSurface(bySdl);
            SDL_FreeSurface(ours);
        }
    }
}

TEST(BlendCopy, EveryPixelBlendsAsSdlsSoftwareRendererCopiesAPicture) {
    struct Case {
        const char* what;
        SDL_Rect area;  // of the picture
        SDL_Point to;
        std::optional<SDL_Rect> clip;
    };
    // The offsets make the copy start and stop in the middle of rows. In the case of the clip
    // reaching past the surface, a 7 x 3 piece placed at {250, 254} leaves 6 x 2 pixels on the 256
    // x 256 surface, although the clip itself runs on to 300.
    const Case cases[] = {
        {"the whole picture in place", {0, 0, 256, 256}, {0, 0}, std::nullopt},
        {"rows of an odd width, partly off the bottom right", {3, 5, 201, 250}, {57, 40}, std::nullopt},
        {"partly off the top left", {0, 0, 130, 90}, {-61, -17}, std::nullopt},
        {"within a clip", {10, 0, 245, 256}, {-4, 3}, SDL_Rect{20, 33, 101, 150}},
        {"a clip reaching past the surface", {0, 100, 7, 3}, {250, 254}, SDL_Rect{200, 200, 100, 100}},
        {"wholly outside the clip", {0, 0, 50, 50}, {0, 0}, SDL_Rect{100, 100, 20, 20}},
    };
    SDL_Surface* picture = everyByteValue(SDL_PIXELFORMAT_ARGB8888);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* bySdl = everyByteValueBelow();
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(bySdl);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, picture);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        if (c.clip) SDL_RenderSetClipRect(sdl, &*c.clip);
        // The place has the size of the picture's area, so SDL copies 1:1 without scaling, which
        // is the one kind of copy blendCopy can be asked for: it takes a point, not a target size.
        const SDL_Rect place{c.to.x, c.to.y, c.area.w, c.area.h};
        SDL_RenderCopy(sdl, texture, &c.area, &place);
        SDL_RenderFlush(sdl);
        SDL_Surface* ours = everyByteValueBelow();
        // Without a clip the whole surface is passed as one. The result must be true even for the
        // case wholly outside its clip: nothing to draw still counts as done.
        EXPECT_TRUE(blendCopy(picture, c.area, ours, c.to, c.clip.value_or(SDL_Rect{0, 0, 256, 256})));
        EXPECT_TRUE(samePixels(ours, bySdl));
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(ours);
    }
    // Onto another format it draws nothing and says so.
    SDL_Surface* other = everyByteValue(SDL_PIXELFORMAT_RGB888);
    // Converting a surface to its own format gives an independent copy, kept here as the state
    // before the refused call.
    SDL_Surface* before = SDL_ConvertSurface(other, other->format, 0);
    EXPECT_FALSE(blendCopy(picture, {0, 0, 256, 256}, other, {0, 0}, {0, 0, 256, 256}));
    EXPECT_TRUE(samePixels(other, before));
    SDL_FreeSurface(before);
    SDL_FreeSurface(other);
    SDL_FreeSurface(picture);
}

TEST(BlendFill, OtherPixelFormatsAreLeftToSdl) {
    // A 16-bit format, where writing 32-bit pixels would spoil neighbours. The refusal has to come
    // before the first write, which the comparison with the copy proves.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565);
    SDL_FillRect(s, nullptr, 0x1234);
    SDL_Surface* before = SDL_ConvertSurface(s, s->format, 0);
    EXPECT_FALSE(blendFillRect(s, {0, 0, 8, 8}, {0, 0, 0, 128}));
    EXPECT_TRUE(samePixels(s, before));
    SDL_FreeSurface(before);
    SDL_FreeSurface(s);
}

// Translucent fills at fractional places, partly off the canvas and inside a clip: the
// canvas shows what SDL's software renderer shows for the same fills.
TEST(Rendering, TranslucentFillsShowWhatSdlsSoftwareRendererShows) {
    constexpr int kW = 40, kH = 30;
    struct Fill {
        Bounds box;
        Color color;
        bool clipped;  // drawn inside the clip {5, 4} - {27, 21}
    };
    const Fill fills[] = {
        {{0, 0, 20, 30}, Color::rgb(0xC03010), false},          // opaque: below the others
        {{20, 0, 40, 30}, Color::rgb(0x10A0E0), false},         // opaque
        {{-3.5f, 2.7f, 30.2f, 9.9f}, {0, 0, 0, 204}, false},     // the shade of a question
        {{12.9f, -4, 44, 18.5f}, {255, 255, 255, 77}, false},   // past two edges
        {{0.5f, 15.2f, 0.9f, 15.3f}, {40, 250, 90, 128}, false}, // thinner than a pixel
        {{2, 2, 38, 28}, {200, 100, 0, 90}, true},
        {{30, 25, 39, 29}, {0, 0, 255, 128}, true},              // wholly outside the clip
    };
    // SDL takes a position and a size, pushClip takes edges: 5 + 22 = 27 and 4 + 17 = 21, so this
    // is the same clip as {5, 4, 27, 21} below.
    const SDL_Rect clip{5, 4, 22, 17};

    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(expected);
    // 238 is 0xEE, the colour with which the engine's frame begins below. Both canvases must start
    // equal, since the translucent fills mix with what is there.
    SDL_SetRenderDrawColor(sdl, 238, 238, 238, 255);
    SDL_RenderClear(sdl);
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    Renderer ours(RenderTarget::offscreen, kW, kH, "", PUSHUPS_TEST_ASSET_DIR, fonts, log);
    ours.beginFrame(Color::rgb(0xEEEEEE), 0);
    for (const Fill& f : fills) {
        SDL_RenderSetClipRect(sdl, f.clipped ? &clip : nullptr);
        // An opaque fill replaces what lies below and needs no blending; the others are mixed by
        // their alpha.
        SDL_SetRenderDrawBlendMode(sdl, f.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, f.color.r, f.color.g, f.color.b, f.color.a);
        const SDL_FRect r{f.box.xMin, f.box.yMin, f.box.width(), f.box.height()};
        SDL_RenderFillRectF(sdl, &r);
        if (f.clipped) ours.pushClip(Affine{}, {5, 4, 27, 21});
        // Radius 0 and stroke width 0 make this a plain filled box, and the identity transform
        // keeps its fractional edges as they are, so both sides have to round them to the same
        // pixels.
        ours.drawRoundedRect(Affine{}, f.box, 0, f.color, Color{}, 0, 1.f);
        if (f.clipped) ours.popClip();
    }
    SDL_RenderFlush(sdl);
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Indexing by kW relies on rows without padding, which holds for 32-bit pixels. The
            // shifts take the ARGB value apart into the order red, green, blue, alpha that Color
            // uses.
            const Uint32 v = static_cast<const Uint32*>(expected->pixels)[y * kW + x];
            const Color want{Uint8(v >> 16), Uint8(v >> 8), Uint8(v), Uint8(v >> 24)};
            if (ours.pixel(x, y) != want) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    // The fills did reach the canvas: the shade darkened the red half.
    EXPECT_LT(ours.pixel(1, 5).r, 0xC0 / 2);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(expected);
}

// A kept picture with every alpha and a line of text, drawn 1:1 at whole and fractional places,
// partly off the canvas and inside a clip: the frame shows what SDL shows when it draws them,
// as it does inside a snapshot.
TEST(Rendering, PicturesAndTextCopiedStraightIntoTheCanvasShowWhatSdlShows) {
    constexpr int kW = 120, kH = 90;
    TempDir assets, cache;
    std::filesystem::create_directories(assets / "images");
    SDL_Surface* source = everyByteValue(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(IMG_SavePNG(source, (assets / "images/every.png").c_str()), 0);
    SDL_FreeSurface(source);
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    struct Draw {
        Bounds box;
        bool clipped;  // inside the clip {13, 9} - {90, 70}
    };
    // The canvas is 120 x 90: the second box runs over its right and bottom edges, the third over
    // the left and bottom ones, and the last starts above the top inside the clip.
    const Draw draws[] = {
        {{0, 0, 64, 64}, false}, {{70.6f, 30.3f, 134.6f, 94.3f}, false}, {{-20.5f, 40, 43.5f, 104}, false},
        {{30, -7.8f, 94, 56.2f}, true},
    };
    // Used for all three drawings, so that they differ in the way the pixels reach the canvas and
    // in nothing else.
    const auto frame = [&](Renderer& r) {
        for (const Draw& d : draws) {
            if (d.clipped) r.pushClip(Affine{}, {13, 9, 90, 70});
            r.drawImage(Affine{}, d.box, "images/every.png", std::nullopt, Color{}, 1);
            r.drawTextLine(Affine{}, {d.box.xMin + 3.4f, d.box.yMin + 20.7f}, "Roboto-Bold", 20, "MWg", Color::rgb(0x2040C0), 1);
            if (d.clipped) r.popClip();
        }
    };
    const auto pixels = [&](Renderer& r) {
        std::vector<Color> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) out.push_back(r.pixel(x, y));
        return out;
    };
    {
        // The first start decodes the picture and keeps it at its drawn size.
        Renderer first(RenderTarget::offscreen, kW, kH, "", assets.path().string(), fonts, log,
                       WindowRenderer::automatic, cache.path().string());
        first.beginFrame(Color::rgb(0xEEEEEE), 0);
        frame(first);
        // The frame is ended and the renderer destroyed before the next one starts, so that the
        // picture is in the cache folder by then.
        first.endFrame();
    }
    // Without a kept picture the next renderer would decode the file again, and the comparison
    // would not cover kept pixels.
    ASSERT_FALSE(std::filesystem::is_empty(cache.path()));
    Renderer r(RenderTarget::offscreen, kW, kH, "", assets.path().string(), fonts, log, WindowRenderer::automatic,
               cache.path().string());
    r.beginFrame(Color::rgb(0xEEEEEE), 0);
    frame(r);
    // The pixels are copied out now because the next beginFrame starts over on the same canvas.
    const std::vector<Color> straight = pixels(r);
    r.beginFrame(Color::rgb(0xEEEEEE), 0);
    // The same drawing now goes into a snapshot, which is then laid onto the fresh frame at {0,
    // 0}. SDL draws it there, which makes it the reference for the first frame.
    ASSERT_TRUE(r.beginSnapshot(0));
    frame(r);
    r.endSnapshot();
    r.drawSnapshot(0, {0, 0});
    const std::vector<Color> bySdl = pixels(r);
    int differing = 0;
    for (size_t i = 0; i < straight.size(); ++i) differing += straight[i] != bySdl[i];
    EXPECT_EQ(differing, 0);
    // Something was drawn: the picture's opaque bottom row and the text's ink.
    EXPECT_NE(straight[size_t(63 * kW + 40)], Color::rgb(0xEEEEEE));
    // If all pixels still had the background colour, both frames would be empty and their equality
    // would mean nothing.
    EXPECT_NE(std::count(straight.begin(), straight.end(), Color::rgb(0xEEEEEE)), std::ptrdiff_t(straight.size()));
}
