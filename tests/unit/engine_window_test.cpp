/*
 * Checks that a 450 x 800 canvas is shown whole in a window of another size, and that clicks land
 * on what is drawn under them. The first test covers the Letterbox arithmetic alone; the others
 * drive a Runtime in an SDL window through the fixture's helpers. resize() hands the pending SDL
 * events to the runtime and then steps it, so a test looks at pixels or clicks only after the new
 * size has been taken in.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Runtime.h"
#include "engine/display/Rect.h"
#include "engine/render/Letterbox.h"
#include "platform/Log.h"
#include "support/EngineHarness.h"
#include "support/VirtualClock.h"

using namespace engine;

TEST(Letterbox, FitsTheCanvasWholeCentredWithBarsOnTheRest) {
    struct Case {
        const char* window;
        int w, h;
        Letterbox::Area area;
        Vec2 windowPoint, canvasPoint;
        std::optional<Vec2> onBar;
    };
    // The scale is the smaller of the two side ratios, and the space left is halved into bars. For
    // 300 x 400 that is min(300/450, 400/800) = 0.5, so 225 x 400 from x (300 - 225) / 2 = 37.5,
    // cut to 37. Window x 149.5 then maps to (149.5 - 37) / 0.5 = 225.
    const Case cases[] = {
        {"the canvas's size", 450, 800, {0, 0, 450, 800}, {100, 200}, {100, 200}, std::nullopt},
        {"twice as large", 900, 1600, {0, 0, 900, 1600}, {451, 801}, {225.5f, 400.5f}, std::nullopt},
        {"wider", 900, 800, {225, 0, 450, 800}, {235, 10}, {10, 10}, Vec2{224, 400}},
        {"taller", 450, 1000, {0, 100, 450, 800}, {10, 110}, {10, 10}, Vec2{200, 900}},
        {"smaller", 300, 400, {37, 0, 225, 400}, {149.5f, 200}, {225, 400}, Vec2{299, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Letterbox box(450, 800);
        box.fit(c.w, c.h);
        const Letterbox::Area& a = box.area();
        EXPECT_EQ((std::vector<int>{a.x, a.y, a.w, a.h}), (std::vector<int>{c.area.x, c.area.y, c.area.w, c.area.h}));
        const Vec2 p = box.toCanvas(c.windowPoint);
        EXPECT_FLOAT_EQ(p.x, c.canvasPoint.x);
        EXPECT_FLOAT_EQ(p.y, c.canvasPoint.y);
        EXPECT_TRUE(box.onCanvas(c.windowPoint));
        // Two of the points sit right at an edge: x 224 is the last column before an area starting
        // at 225, and y 900 is the first row past 100 + 800, so the far edge is exclusive.
        if (c.onBar) {
            EXPECT_FALSE(box.onCanvas(*c.onBar));
        }
    }
}

namespace {

// A runtime in a window of the offscreen video driver, fed SDL events by hand.
struct WindowFixture : ::testing::Test {
    fakes::VirtualClock clock;
    platform::Log log{platform::Log::Echo::quiet};
    // Declared after the clock and the log it is built with, so it is destroyed before them.
    std::unique_ptr<Runtime> rt;
    int taps = 0, offStageTaps = 0;

    void SetUp() override {
        RuntimeOptions o;
        o.target = RenderTarget::window;
        o.windowRenderer = WindowRenderer::software;
        o.assetDir = testing_support::testAssetDir();
        rt = std::make_unique<Runtime>(o, clock, log);  // 450 x 800
        auto& button = rt->stage().sceneLayer().add<Rect>(100, 100, Color::rgb(0xFF0000));
        button.setAnchor(0, 0);  // the content's top-left corner
        button.onTap = [this] { ++taps; };
        // Wait beside the content, left of it and above it, as a closed side menu does.
        for (Vec2 anchor : {Vec2{1, 0}, Vec2{0, 1}}) {
            auto& offStage = rt->stage().sceneLayer().add<Rect>(450, 800, Color::rgb(0x00FF00));
            offStage.setAnchor(anchor.x, anchor.y);
            offStage.onTap = [this] { ++offStageTaps; };
        }
    }
    void resize(int w, int h) {
        SDL_SetWindowSize(rt->renderer().window(), w, h);
        SDL_Event e;
        while (SDL_PollEvent(&e)) rt->handleSdlEvent(&e);
        rt->step();
    }
    // A tap takes a press and a release at the same window position; the pair must count once.
    void click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            rt->handleSdlEvent(&e);
        }
    }
    // A pixel of what the window shows.
    Color shown(int x, int y) {
        // Fetched anew for each pixel, because SDL invalidates a window's surface when the window
        // is resized.
        SDL_Surface* s = SDL_GetWindowSurface(rt->renderer().window());
        Uint32 value = 0;
        // Rows are stepped by pitch, in bytes, since a row may be padded beyond its pixels.
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        Color c;
        SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
        return c;
    }
};

}  // namespace

TEST_F(WindowFixture, AResizedWindowShowsTheContentScaledBetweenBars) {
    rt->step();
    const uint64_t drawn = rt->framesDrawn();
    rt->step();
    EXPECT_EQ(rt->framesDrawn(), drawn) << "nothing changed, nothing drawn";
    resize(900, 1000);  // 1.25 times: 563 x 1000 from x 168
    EXPECT_EQ(rt->framesDrawn(), drawn + 1) << "a resize draws again";
    EXPECT_EQ(shown(100, 500), Color::rgb(0x000000)) << "the bar on the left";
    EXPECT_EQ(shown(850, 500), Color::rgb(0x000000)) << "the bar on the right";
    EXPECT_EQ(shown(168 + 60, 60), Color::rgb(0xFF0000)) << "the button, 125 px wide now";
    EXPECT_EQ(shown(168 + 140, 60), Color::rgb(0xEEEEEE)) << "the background beside it";
}

TEST_F(WindowFixture, AClickHitsWhatIsDrawnUnderItAndABarHitsNothing) {
    struct Case {
        const char* window;
        int w, h;
        Vec2 onButton, besideButton, onBar;
    };
    // Worked for 225 x 800: the scale is 0.5 and the content starts at y 200, so (20, 220) is
    // canvas (40, 40) on the button, (60, 220) is (120, 40) beside it, and (20, 190) is y -20,
    // where an off-stage rectangle waits.
    const Case cases[] = {
        {"wider", 900, 800, {230, 10}, {330, 10}, {220, 10}},
        {"twice as large", 900, 1600, {150, 150}, {250, 150}, {-1, -1}},
        {"taller and narrower", 225, 800, {20, 220}, {60, 220}, {20, 190}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        resize(c.w, c.h);
        taps = offStageTaps = 0;
        click(int(c.onButton.x), int(c.onButton.y));
        EXPECT_EQ(taps, 1);
        click(int(c.besideButton.x), int(c.besideButton.y));
        EXPECT_EQ(taps, 1);
        // A negative x marks a window without bars.
        if (c.onBar.x >= 0) click(int(c.onBar.x), int(c.onBar.y));
        EXPECT_EQ(offStageTaps, 0);
        EXPECT_EQ(taps, 1);
    }
}
