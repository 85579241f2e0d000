#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/BlendFill.h"
#include "engine/render/Renderer.h"
#include "engine/text/Fonts.h"
#include "platform/Log.h"

using namespace engine;

namespace {

// 256 x 256 pixels in which every value of every byte occurs against every row.
SDL_Surface* everyByteValue(Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format);
    for (int y = 0; y < 256; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 256; ++x)
            row[x] = Uint32(y) << 24 | Uint32(x) << 16 | Uint32(255 - x) << 8 | Uint32((x * 7 + y) & 255);
    }
    return s;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    return a->h == b->h && a->pitch == b->pitch && std::memcmp(a->pixels, b->pixels, size_t(a->h * a->pitch)) == 0;
}

}  // namespace

TEST(BlendFill, EveryByteBlendsAsSdlsSoftwareRendererBlendsIt) {
    struct Case {
        SDL_Color color;
        SDL_Rect rect;  // partly off the surface in some cases
    };
    const Case cases[] = {
        {{0, 0, 0, 204}, {0, 0, 256, 256}},       {{0, 0, 0, 77}, {0, 0, 256, 256}},
        {{255, 255, 255, 1}, {0, 0, 256, 256}},   {{255, 128, 3, 254}, {0, 0, 256, 256}},
        {{17, 200, 99, 128}, {-20, 30, 100, 300}}, {{90, 0, 255, 33}, {200, -5, 80, 40}},
    };
    for (const Uint32 format : {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB888)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << " alpha " << int(c.color.a)
                                            << " at " << c.rect.x << "," << c.rect.y);
            SDL_Surface* bySdl = everyByteValue(format);
            SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(bySdl);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRect(sdl, &c.rect);
            SDL_RenderFlush(sdl);
            SDL_Surface* ours = everyByteValue(format);
            EXPECT_TRUE(blendFillRect(ours, c.rect, c.color));
            EXPECT_TRUE(samePixels(ours, bySdl));
            SDL_DestroyRenderer(sdl);
            SDL_FreeSurface(bySdl);
            SDL_FreeSurface(ours);
        }
    }
}

TEST(BlendFill, OtherPixelFormatsAreLeftToSdl) {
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
    const SDL_Rect clip{5, 4, 22, 17};

    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(expected);
    SDL_SetRenderDrawColor(sdl, 238, 238, 238, 255);
    SDL_RenderClear(sdl);
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    Renderer ours(RenderTarget::offscreen, kW, kH, "", PUSHUPS_TEST_ASSET_DIR, fonts, log);
    ours.beginFrame(Color::rgb(0xEEEEEE), 0);
    for (const Fill& f : fills) {
        SDL_RenderSetClipRect(sdl, f.clipped ? &clip : nullptr);
        SDL_SetRenderDrawBlendMode(sdl, f.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, f.color.r, f.color.g, f.color.b, f.color.a);
        const SDL_FRect r{f.box.xMin, f.box.yMin, f.box.width(), f.box.height()};
        SDL_RenderFillRectF(sdl, &r);
        if (f.clipped) ours.pushClip(Affine{}, {5, 4, 27, 21});
        ours.drawRoundedRect(Affine{}, f.box, 0, f.color, Color{}, 0, 1.f);
        if (f.clipped) ours.popClip();
    }
    SDL_RenderFlush(sdl);
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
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
