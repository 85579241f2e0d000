/*
 * Exercises the display objects and what they become on screen: which object gets a touch, how
 * text is laid out, when sprites change frames, and which pixels, decodes and font openings a
 * frame costs. Scene tests build objects in an EngineHarness and then tap, advance time or read
 * pixels. Tests about what lasts from one run to the next create a Renderer, Fonts or Runtime over
 * a temporary folder, destroy it, sometimes alter the files it left, and start another. Telling
 * colours and counters of decodes and font calls show where the pixels came from.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Circle.h"
#include "engine/display/Image.h"
#include "engine/display/Rect.h"
#include "engine/display/Sprite.h"
#include "engine/display/Text.h"
#include "engine/render/PictureDensities.h"
#include "engine/render/Renderer.h"
#include "engine/text/Fonts.h"
#include "platform/Log.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"
#include "support/VirtualClock.h"

using namespace engine;
using testing_support::EngineHarness;

TEST(HitTesting, TopmostListenerWinsAndUnhandledTouchesFallThrough) {
    EngineHarness h;
    std::vector<std::string> order;
    auto& bottom = h.scene().add<Rect>(100, 100);
    bottom.setPosition(50, 50);
    bottom.onTouch = [&](const TouchEvent& e) {
        // A tap also sends its release, so only the press is noted; otherwise a handling object
        // would appear twice per tap.
        if (e.phase == TouchPhase::began) order.push_back("bottom");
        return true;
    };
    auto& top = h.scene().add<Rect>(100, 100);
    top.setPosition(50, 50);
    // Captured by reference: setting it later changes the answer of the listener already
    // installed. False passes the touch on to the object below, true ends its way.
    bool topHandles = false;
    top.onTouch = [&](const TouchEvent& e) {
        if (e.phase == TouchPhase::began) order.push_back("top");
        return topHandles;
    };
    h.tapAt(50, 50);
    EXPECT_EQ(order, (std::vector<std::string>{"top", "bottom"}));
    order.clear();
    topHandles = true;
    h.tapAt(50, 50);
    EXPECT_EQ(order, (std::vector<std::string>{"top"}));
}

TEST(HitTesting, ModalLayerTakesEveryTouchAndInvisibleObjectsTakeNone) {
    EngineHarness h;
    int taps = 0;
    auto& button = h.scene().add<Rect>(50, 50);
    button.setPosition(100, 100);
    button.onTap = [&] { ++taps; };
    h.tapAt(100, 100);
    EXPECT_EQ(taps, 1);

    // An object over the button that would accept each touch, but is invisible. The tap must go
    // through it, which brings the count to 2.
    auto& hidden = h.stage().overlayLayer().add<Rect>(360, 640);
    hidden.setAnchor(0, 0);
    hidden.visible = false;
    hidden.onTouch = [](const TouchEvent&) { return true; };
    h.tapAt(100, 100);
    EXPECT_EQ(taps, 2);

    auto& modal = h.stage().overlayLayer().add<Rect>(360, 640, Color{0, 0, 0, 204});
    // With its top-left corner at the origin the box spans the whole 360 x 640 area. Returning
    // true from onTouch is what makes it modal; being drawn on top would not be enough, since
    // unhandled touches fall through.
    modal.setAnchor(0, 0);
    modal.onTouch = [](const TouchEvent&) { return true; };
    h.tapAt(100, 100);
    EXPECT_EQ(taps, 2);
    modal.removeSelf();
    // Lets a frame pass after the removal before the button is tapped again.
    h.advance(16);
    h.tapAt(100, 100);
    EXPECT_EQ(taps, 3);
}

TEST(HitTesting, TapNeedsPressAndReleaseOnTheSameObject) {
    EngineHarness h;
    int taps = 0;
    auto& a = h.scene().add<Rect>(50, 50);
    a.setPosition(50, 50);
    a.onTap = [&] { ++taps; };
    h.press(50, 50);
    // The box spans 25 to 75 on both axes, so the release at (200, 200) is far outside it. The
    // press alone must not count as a tap.
    h.moveTo(200, 200);
    h.release(200, 200);
    EXPECT_EQ(taps, 0);
}

TEST(HitTesting, RotatedAndScaledObjectsHitInTheirOwnShape) {
    EngineHarness h;
    auto& group = h.scene().add<Group>();
    group.setPosition(100, 100);
    group.xScale = group.yScale = 2;
    auto& r = group.add<Rect>(20, 20);  // 40 × 40 on screen, centred at (100, 100)
    int taps = 0;
    r.onTap = [&] { ++taps; };
    // The point is 18 from the centre on both axes, inside the half side of 20 on screen. The next
    // one, 25 to the right, lies outside until the square is turned.
    h.tapAt(118, 118);
    EXPECT_EQ(taps, 1);
    h.tapAt(125, 100);
    EXPECT_EQ(taps, 1);
    // Half the diagonal of a 40 x 40 square is about 28.3, so 25 along an axis is now inside. The
    // corner point is not: 18 + 18 = 36 exceeds 28.3, the limit for the sum of both distances in a
    // diamond.
    r.rotation = 45;  // the diamond reaches 28 px along the axes
    h.tapAt(125, 100);
    EXPECT_EQ(taps, 2);
    h.tapAt(118, 118);  // a corner of the old square lies outside the diamond
    EXPECT_EQ(taps, 2);
    auto& c = h.scene().add<Circle>(20);
    c.setPosition(300, 300);
    // Adding 10 instead of 1 tells a hit on the disc from a hit on the square. The tap is 17 off
    // on both axes, about 24 from the centre, beyond the radius of 20.
    c.onTap = [&] { taps += 10; };
    h.tapAt(317, 317);  // inside the box, outside the disc
    EXPECT_EQ(taps, 2);
}

TEST(HitTesting, ListenersGetTheTouchInTheirOwnCoordinates) {
    struct Case {
        const char* parent;
        float x, y, scale, rotation;
        Vec2 press, move;  // stage points
        Vec2 pressLocal, moveLocal;
    };
    // The target is 40 x 40 with its top-left corner at its parent's origin.
    const Case cases[] = {
        {"moved", 100, 200, 1, 0, {110, 220}, {400, 150}, {10, 20}, {300, -50}},
        {"scaled", 100, 200, 2, 0, {120, 240}, {80, 190}, {10, 20}, {-10, -5}},
        {"turned a quarter", 100, 200, 1, 90, {80, 210}, {100, 200}, {10, 20}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        EngineHarness h;
        auto& parent = h.scene().add<Group>();
        parent.setPosition(c.x, c.y);
        parent.xScale = parent.yScale = c.scale;
        parent.rotation = c.rotation;
        auto& target = parent.add<Rect>(40, 40);
        target.setAnchor(0, 0);
        std::vector<Vec2> seen;
        target.onTouch = [&](const TouchEvent& e) {
            seen.push_back(e.local);
            // Accepting the press makes the target receive the move and the release as well, even
            // where they happen outside it. That gives the three events counted below.
            return true;
        };
        h.press(c.press.x, c.press.y);
        h.moveTo(c.move.x, c.move.y);
        h.release(c.move.x, c.move.y);
        ASSERT_EQ(seen.size(), 3u);
        const Vec2 expected[] = {c.pressLocal, c.moveLocal, c.moveLocal};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(seen[i].x, expected[i].x, 1e-3) << "event " << i;
            EXPECT_NEAR(seen[i].y, expected[i].y, 1e-3) << "event " << i;
        }
    }
}

TEST(HitTesting, ATouchThatLeavesAClipIsToldSo) {
    EngineHarness h;
    auto& window = h.scene().add<Group>();
    // The target reaches from 50 to 250 down the stage, but the window shows it only to 150. The
    // press at 140 is therefore on a visible part, the move to 160 on a hidden one.
    window.clipChildren = true;
    window.setSize(100, 100);
    window.setPosition(50, 50);  // shows stage 50..150
    auto& target = window.add<Rect>(40, 200);
    target.setAnchor(0, 0);
    target.setPosition(30, 0);  // reaches below the window's bottom edge
    std::vector<bool> unclipped;
    target.onTouch = [&](const TouchEvent& e) {
        // The flag tells a listener whether the finger is where the object can be seen. The event
        // itself still arrives when it is false, because the press began on this target.
        unclipped.push_back(e.unclipped);
        return true;
    };
    h.press(90, 140);
    h.moveTo(90, 160);  // still on the target, no longer where it is shown
    h.moveTo(90, 120);
    h.release(90, 120);
    EXPECT_EQ(unclipped, (std::vector<bool>{true, false, true, true}));
    // A new press on the hidden part adds no entry, unlike the move above, which belonged to a
    // touch already accepted.
    h.tapAt(90, 200);
    EXPECT_EQ(unclipped, (std::vector<bool>{true, false, true, true})) << "a part clipped away takes no touch";
}

TEST(Removal, AnObjectCanRemoveItselfFromItsOwnCallback) {
    EngineHarness h;
    auto& popup = h.stage().overlayLayer().add<Group>();
    auto& closeButton = popup.add<Rect>(40, 40);
    closeButton.setPosition(50, 50);
    bool ran = false;
    Ref<DisplayObject> watch = closeButton.ref();
    // Removing the popup also takes away the button whose callback is running. The line after
    // removeSelf uses a captured reference, so the callback has to stay alive until it returns,
    // and destruction must wait until then.
    closeButton.onTap = [&] {
        popup.removeSelf();
        ran = true;
    };
    h.tapAt(50, 50);
    EXPECT_TRUE(ran);
    // The popup has left its layer as soon as the tap returns, and the weak reference shows that
    // the button inside it was destroyed with it.
    EXPECT_EQ(h.stage().overlayLayer().numChildren(), 0u);
    EXPECT_TRUE(watch.expired());
}

TEST(Display, AnchorsPlaceEdges) {
    EngineHarness h;
    auto& r = h.scene().add<Rect>(100, 40);
    // Anchor (1, 1) puts the bottom-right corner at the position. A 100 x 40 box at (300, 200)
    // thus begins at 300 - 100 = 200 and 200 - 40 = 160.
    r.setAnchor(1, 1);
    r.setPosition(300, 200);
    const Bounds b = r.worldBounds();
    EXPECT_FLOAT_EQ(b.xMin, 200);
    EXPECT_FLOAT_EQ(b.yMin, 160);
    EXPECT_FLOAT_EQ(r.left(), 200);
    EXPECT_FLOAT_EQ(r.bottom(), 200);
}

TEST(Display, ToFrontDrawsLastAndTakesTouchesFirst) {
    EngineHarness h;
    std::string hit;
    auto& a = h.scene().add<Rect>(50, 50);
    auto& b = h.scene().add<Rect>(50, 50);
    a.setPosition(50, 50);
    b.setPosition(50, 50);
    a.onTap = [&] { hit = "a"; };
    b.onTap = [&] { hit = "b"; };
    h.tapAt(50, 50);
    // Of two objects in the same place the one added later lies on top. Moving the other to the
    // front changes both drawing order and touch order, as they follow the same child order.
    EXPECT_EQ(hit, "b");
    a.toFront();
    h.tapAt(50, 50);
    EXPECT_EQ(hit, "a");
}

TEST(Text, WrapsAtBlanksWithinItsWidthAndMeasures) {
    EngineHarness h;
    TextStyle style;
    style.size = 16;
    Text one(h.fonts(), "Push-ups", style);
    EXPECT_GT(one.width, 20);
    EXPECT_EQ(one.lines().size(), 1u);

    style.wrapWidth = 120;
    Text wrapped(h.fonts(), "Rest two full days between trainings and then test again", style);
    EXPECT_GT(wrapped.lines().size(), 2u);
    // A wrapped text takes the full wrap width as its width, however short its lines are;
    // textWidth is what the lines really need.
    EXPECT_FLOAT_EQ(wrapped.width, 120);
    EXPECT_LE(wrapped.textWidth(), 120);
    EXPECT_FLOAT_EQ(wrapped.height, float(wrapped.lineHeight() * int(wrapped.lines().size())));
    std::string joined;
    // The blank at which a line is broken belongs to neither line, so joining the lines with
    // single blanks must restore the text.
    for (const auto& l : wrapped.lines()) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, "Rest two full days between trainings and then test again");

    // Line breaks in the text are kept, and a break at the very end opens one more, empty line:
    // two breaks give three lines.
    Text breaks(h.fonts(), "1. First\n2. Second\n", TextStyle{});
    EXPECT_EQ(breaks.lines(), (std::vector<std::string>{"1. First", "2. Second", ""}));

    // No blank offers a place to break here, so the word itself is split between characters. An
    // empty line in front of it would mean that the word was first moved down and only then split.
    style.wrapWidth = 40;
    Text longWord(h.fonts(), "Отжимания", style);  // Cyrillic, wider than the line
    EXPECT_GT(longWord.lines().size(), 1u);
    for (const auto& l : longWord.lines()) EXPECT_FALSE(l.empty());
}

TEST(Text, EachWrappedLineIsTheLongestThatFits) {
    EngineHarness h;
    const std::vector<std::string> paragraphs{
        "Do every set of the day and rest between sets as long as the timer shows. Rest at least one day "
        "between workouts: your muscles grow while you rest.",
        "Выполняйте все подходы дня и отдыхайте между подходами столько, сколько показывает таймер. "
        "Отдыхайте хотя бы один день между тренировками.",
        "Après le dernier jour d'un programme, refaites le test maximal pour passer au programme suivant."};
    for (const auto& paragraph : paragraphs)
        for (int size : {14, 18, 36})
            for (float maxWidth : {90.f, 160.f, 333.f, 700.f}) {
                const auto width = [&](const std::string& s) { return h.fonts().measure("Roboto-Regular", size, s).x; };
                // Splits the paragraph at its blanks just to learn whether some word alone is
                // wider than the line. Such a word is broken between characters, so the checks
                // below, which count on breaks at blanks, skip that combination of size and width.
                std::vector<std::string> words;
                // The loop ends once find has returned npos, after the last word was added; i then
                // starts one past the blank found before.
                for (size_t i = 0, sp = 0; sp != std::string::npos; i = sp + 1) {
                    sp = paragraph.find(' ', i);
                    words.push_back(paragraph.substr(i, sp == std::string::npos ? sp : sp - i));
                    if (width(words.back()) > maxWidth) break;  // a word broken between characters
                }
                if (width(words.back()) > maxWidth) continue;
                const auto lines = h.fonts().wrap("Roboto-Regular", size, paragraph, maxWidth);
                std::string joined;
                for (size_t i = 0; i < lines.size(); ++i) {
                    // Two conditions together describe the longest line: it fits, and with the
                    // first word of the next line it would no longer fit. The last line has no
                    // next word and is checked for width alone.
                    EXPECT_LE(width(lines[i]), maxWidth) << lines[i] << " at " << size << "/" << maxWidth;
                    // A line ends only where the next word would not fit on it.
                    if (i + 1 < lines.size()) {
                        const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                        EXPECT_GT(width(lines[i] + " " + next), maxWidth) << lines[i] << " + " << next;
                    }
                    joined += (joined.empty() ? "" : " ") + lines[i];
                }
                // No word may be lost, repeated or changed by wrapping, whatever the language.
                EXPECT_EQ(joined, paragraph) << size << "/" << maxWidth;
            }
}

TEST(Text, RotatedTextKeepsItsSizeAndTurnsItsBounds) {
    EngineHarness h;
    auto& t = h.scene().add<Text>(h.fonts(), "Training", TextStyle{});
    t.setPosition(100, 100);
    // The width is taken before turning, because rotation must change the world bounds and leave
    // the object's own size alone. Turned by 45 degrees the bounds are about 0.7 times width plus
    // height, well over 1.5 heights for a word this long.
    const float w = t.width;
    t.rotation = -45;
    EXPECT_FLOAT_EQ(t.width, w);
    EXPECT_GT(t.worldBounds().height(), t.height * 1.5f);
}

TEST(Sprite, FramesFollowTheSequenceTime) {
    EngineHarness h;
    // Eight frames in 2 x 4 and a sequence of 1000 ms give 125 ms to each frame. Time t shows
    // frame t / 125 + 1 and starts over at 1000; 500 ms after a start is frame 5.
    ImageSheet sheet{"images/pushups/2.png", 2, 4, 8};
    auto& s = h.scene().add<Sprite>(sheet,
                                    std::vector<Sequence>{{"pushup", 1, 8, 1000},
                                                          {"back", 1, 8, 1000, SequenceDirection::backward}},
                                    314, 152);
    EXPECT_EQ(s.currentFrame(), 1);
    s.play();
    h.advance(125);
    EXPECT_EQ(s.currentFrame(), 2);
    h.advance(875);
    EXPECT_EQ(s.currentFrame(), 1);  // looped
    h.advance(500);
    EXPECT_EQ(s.currentFrame(), 5);
    // Changing the sequence starts it from its beginning and keeps the sprite playing. Backward it
    // begins at 8, and 250 ms are two frames, which leads to 6.
    s.setSequence("back");
    EXPECT_EQ(s.currentFrame(), 8);
    h.advance(250);
    EXPECT_EQ(s.currentFrame(), 6);
    s.pause();
    h.advance(1000);
    EXPECT_EQ(s.currentFrame(), 6);
}

TEST(Sprite, ALoopingSpriteDrawsAFrameOnlyWhenItsPictureChanges) {
    EngineHarness h(360, 640, true);
    auto& s = h.scene().add<Sprite>(ImageSheet{"images/pushups/2.png", 2, 4, 8},
                                    std::vector<Sequence>{{"pushup", 1, 8, 1000}}, 157, 76);
    s.play();
    h.advance(16);
    // Counted from after the first drawing, so the frame that brings the sprite on screen is not
    // included. In 2000 ms the picture changes 2000 / 125 = 16 times.
    const uint64_t start = h.rt().framesDrawn();
    h.advance(2000);
    EXPECT_EQ(h.rt().framesDrawn() - start, 16u);  // eight pictures a second, not sixty frames
    s.pause();
    // Leaves time for a frame still due from before the pause; from then on nothing changes and no
    // frame may be drawn.
    h.advance(200);
    const uint64_t paused = h.rt().framesDrawn();
    h.advance(2000);
    EXPECT_EQ(h.rt().framesDrawn(), paused);
}

TEST(Rendering, PicturesAreDecodedAtTheSizeTheyAreDrawnWithAndOnlyWhenOnScreen) {
    EngineHarness h(200, 200);
    h.scene().add<Image>("images/kubok.png", 90, 90).setPosition(50, 50);  // a 384-pixel file
    h.scene().add<Sprite>(ImageSheet{"images/pushups/2.png", 2, 4, 8}, std::vector<Sequence>{}, 60, 30)
        .setPosition(150, 150);
    h.scene().add<Image>("images/header.png", 100, 20).setPosition(-300, 10);  // off the screen
    // Off the screen inside a clipping group that is off the screen too, as a closed side menu's rows.
    auto& closedMenu = h.scene().add<Group>();
    closedMenu.setPosition(-150, 0);
    closedMenu.width = 120;
    closedMenu.height = 200;
    closedMenu.clipChildren = true;
    closedMenu.add<Image>("images/leftmenu/star.png", 24, 24).setPosition(10, 10);
    h.rt().drawNow();
    // The picture counts with its drawn 90 x 90 pixels and the sheet with all eight frames at 60 x
    // 30, 4 bytes each: (8100 + 14400) * 4 = 90000. The two pictures off the screen add nothing,
    // so they were not decoded.
    EXPECT_EQ(h.rt().renderer().pictureMemory().decodedBytes, size_t(90 * 90 + 8 * 60 * 30) * 4);
}

// Draws one picture from `assets` with a fresh renderer keeping pictures in `cache`; the centre pixel.
Color drawnThroughCache(const std::filesystem::path& assets, const std::filesystem::path& cache) {
    // Each call stands for one run of the app: log, fonts and renderer are made anew and destroyed
    // on return, and only the two folders carry anything over to the next call.
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    Renderer r(RenderTarget::offscreen, 100, 100, "", assets.string(), fonts, log, WindowRenderer::automatic,
               cache.string());
    r.beginFrame(Color::rgb(0xFFFFFF), 0);
    r.drawImage(Affine{}, {0, 0, 90, 90}, "images/pic.png", std::nullopt, Color{}, 1);
    // 32400 bytes, whether the pixels came from the picture's file or from the cache.
    EXPECT_EQ(r.pictureMemory().decodedBytes, size_t(90 * 90 * 4));
    return r.pixel(45, 45);
}

// A picture of one colour.
void writePicture(const std::filesystem::path& file, uint32_t argb, int w, int h) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    // The file has to exist before a renderer asks for it; a failed save shows up here and not as
    // a puzzling colour later.
    EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}
void writePicture(const std::filesystem::path& file, uint32_t argb, int side = 180) {
    writePicture(file, argb, side, side);
}

TEST(Rendering, APictureIsDecodedFromItsSmallestCopyThatIsAtLeastAsLargeAsItIsDrawn) {
    // The file and each copy in a colour of its own: the colour drawn names the file decoded.
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
    // The copies at the lower and the higher density.
    struct Copy {
        // An index into kCopyDensities: 1 is the larger copy, written in green, and 0 the smaller
        // one, written in blue.
        size_t density;
        int w, h;
    };
    // Half and a quarter of the 180 x 180 file. A copy qualifies only if both its width and its
    // height reach the drawn size: 46 x 45 is too wide for the 45 x 45 copy and goes to the one of
    // 90 x 90, while 90 x 91 falls back to the file.
    const std::vector<Copy> bothCopies{{1, 90, 90}, {0, 45, 45}};
    const ImageSheet sheet{"images/pic.png", 2, 1, 2};  // a 360 x 180 file: frames of 180
    // For a sheet the size of one frame decides. In two columns the smaller copy has frames of 45
    // x 45: a frame drawn at 40 x 40 can use it, one at 60 x 40 cannot. A copy 91 pixels wide does
    // not divide by two and is passed over.
    const std::vector<Copy> sheetCopies{{1, 180, 90}, {0, 90, 45}};
    struct Case {
        const char* what;
        bool isSheet;
        float w, h;  // the drawn picture, or frame of a sheet
        std::vector<Copy> copies;
        uint32_t decoded;
    } cases[] = {
        {"smaller than the smaller copy", false, 30, 30, bothCopies, blue},
        {"the smaller copy's own size", false, 45, 45, bothCopies, blue},
        {"a pixel wider than the smaller copy", false, 46, 45, bothCopies, green},
        {"taller than the smaller copy", false, 30, 60, bothCopies, green},
        {"the larger copy's own size", false, 90, 90, bothCopies, green},
        {"a pixel taller than the larger copy", false, 90, 91, bothCopies, red},
        {"the file's own size", false, 180, 180, bothCopies, red},
        {"larger than the file", false, 200, 200, bothCopies, red},
        {"no smaller copy", false, 30, 30, {{1, 90, 90}}, green},
        {"no copy at all", false, 30, 30, {}, red},
        {"a sheet's frame within the smaller copy's frame", true, 40, 40, sheetCopies, blue},
        {"a sheet's frame larger than the smaller copy's", true, 60, 40, sheetCopies, green},
        {"a smaller copy that does not split into the sheet's frames", true, 40, 40, {{1, 180, 90}, {0, 91, 45}},
         green},
    };
    for (const auto& c : cases)
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (kept ? ", with a picture cache" : ", without a picture cache"));
            TempDir assets, cache;
            writePicture(assets / "images/pic.png", red, c.isSheet ? 360 : 180, 180);
            for (const Copy& copy : c.copies)
                writePicture(assets / copyPath("images/pic.png", kCopyDensities[copy.density]),
                             copy.density == 1 ? green : blue, copy.w, copy.h);
            platform::Log log(platform::Log::Echo::quiet);
            Fonts fonts(log);
            Renderer r(RenderTarget::offscreen, 200, 200, "", assets.path().string(), fonts, log,
                       WindowRenderer::automatic, kept ? cache.path().string() : std::string());
            r.beginFrame(Color::rgb(0xFFFFFF), 0);
            if (c.isSheet) r.drawSheetFrame(Affine{}, {0, 0, c.w, c.h}, sheet, 1, 1);
            else r.drawImage(Affine{}, {0, 0, c.w, c.h}, "images/pic.png", std::nullopt, Color{}, 1);
            // The centre of a picture of one colour keeps that colour under scaling. The mask
            // drops the alpha byte, since Color::rgb is given red, green and blue.
            EXPECT_EQ(r.pixel(int(c.w / 2), int(c.h / 2)), Color::rgb(c.decoded & 0xFFFFFFu));
        }
}

TEST(Rendering, APictureKeptAtItsDrawnSizeIsDrawnFromWhatWasKeptUntilItsFileChanges) {
    using Path = std::filesystem::path;
    const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
    struct Case {
        const char* between;
        std::function<void(const Path& picture, const Path& kept)> change;
        Color second;
    } cases[] = {
        {"nothing; the kept pixels are what is drawn",
         [](const Path&, const Path& kept) {
             // Paint the kept pixels green: the next run must show them, not decode the file.
             std::fstream f(kept, std::ios::in | std::ios::out | std::ios::binary);
             // The pixels are the last part of the kept file: 90 x 90 of 4 bytes, 32400 bytes back
             // from the end. Writing there leaves what precedes them intact, so the file is still
             // accepted.
             f.seekp(-std::streamoff(90 * 90 * 4), std::ios::end);
             const std::vector<uint32_t> green(90 * 90, 0xFF00FF00u);
             f.write(reinterpret_cast<const char*>(green.data()), std::streamsize(green.size() * 4));
         },
         Color::rgb(0x00FF00)},
        {"the picture's file was replaced",
         [&](const Path& picture, const Path&) {
             // A new colour alone might go unnoticed, as the new file could carry the same
             // modification time as the old one. Moving the time on by five seconds makes the
             // change certain to be visible.
             writePicture(picture, blue);
             std::filesystem::last_write_time(picture,
                                              std::filesystem::last_write_time(picture) + std::chrono::seconds(5));
         },
         Color::rgb(0x0000FF)},
        {"the kept file was cut short", [](const Path&, const Path& kept) { std::filesystem::resize_file(kept, 40); },
         Color::rgb(0xFF0000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        TempDir assets, cache;
        const Path picture = assets / "images/pic.png";
        std::filesystem::create_directories(picture.parent_path());
        writePicture(picture, red);
        EXPECT_EQ(drawnThroughCache(assets.path(), cache.path()), Color::rgb(0xFF0000));
        std::vector<Path> kept(std::filesystem::directory_iterator(cache.path()), {});
        // Exactly one kept file is expected from the first run; the change below is applied to it.
        ASSERT_EQ(kept.size(), 1u);
        c.change(picture, kept.front());
        // Green means that the kept pixels were used, blue that the new file was decoded, and red
        // that the damaged kept file was set aside and the picture decoded again.
        EXPECT_EQ(drawnThroughCache(assets.path(), cache.path()), c.second);
    }
}

TEST(Rendering, AFramesPicturesDecodedTogetherAreEachDecodedOnceAndDrawnAsIfDecodedByTheirDraws) {
    // Asked for out of size order, beside a file that is missing and one cut short: those two
    // draw the placeholder and are told of once, however the frame readied its pictures.
    enum class File { whole, missing, cutShort };
    const struct {
        const char* name;
        int side;
        uint32_t argb;
        File file;
    } pictures[] = {
        {"small", 20, 0xFFFF0000u, File::whole},    {"large", 160, 0xFF00FF00u, File::whole},
        {"missing", 40, 0, File::missing},          {"middle", 80, 0xFF0000FFu, File::whole},
        {"largest", 200, 0xFFFFFF00u, File::whole}, {"cut", 120, 0xFFFF00FFu, File::cutShort},
        {"tiny", 8, 0xFF00FFFFu, File::whole},
    };
    TempDir assets;
    std::filesystem::create_directories(assets / "images");
    const float cell = 40;
    // Seven cells of 40 pixels in one row, 280 x 40 in all. Each picture is drawn into a cell of
    // the same size, whatever the size of its file.
    const int width = int(std::size(pictures) * cell), height = int(cell);
    const Color background = Color::rgb(0xEEEEEE);
    std::vector<Renderer::Picture> asked;
    for (const auto& p : pictures) {
        const std::string path = std::string("images/") + p.name + ".png";
        if (p.file != File::missing) writePicture(assets / path, p.argb, p.side);
        // Half a file still begins like a proper picture, so the failure comes in the course of
        // decoding. That is a different path from a file that cannot be opened.
        if (p.file == File::cutShort)
            std::filesystem::resize_file(assets / path, std::filesystem::file_size(assets / path) / 2);
        asked.push_back(Renderer::pictureFor(path, {0, 0, cell, cell}));
    }
    const auto cellLeft = [&](size_t i) { return float(i) * cell; };
    struct Drawn {
        std::vector<Color> pixels;
        size_t decodes = 0;
        size_t loaded = 0;  // pictures loaded once the frame is drawn
    };
    const auto readBack = [&](Renderer& r) {
        // The counters are read together with the pixels, after the drawing, so that they cover
        // the whole frame.
        Drawn d{{}, r.decodesWaitedFor(), size_t(std::count_if(asked.begin(), asked.end(), [&](const auto& p) {
                    return r.isLoaded(p);
                }))};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) d.pixels.push_back(r.pixel(x, y));
        return d;
    };
    // Draws the pictures in a row on a renderer, each as a screen's Image does, after `ready`.
    const auto drawnOnRenderer = [&](platform::Log& log, const std::function<void(Renderer&)>& ready) {
        Fonts fonts(log);
        Renderer r(RenderTarget::offscreen, width, height, "", assets.path().string(), fonts, log);
        // Runs before the frame begins. The reference passes a function that does nothing, so
        // there each draw decodes its own picture.
        ready(r);
        r.beginFrame(background, 0);
        for (size_t i = 0; i < asked.size(); ++i)
            r.drawImage(Affine{}, {cellLeft(i), 0, cellLeft(i) + cell, cell}, asked[i].path, std::nullopt, Color{},
                        1);
        return readBack(r);
    };
    const auto readiedTogether = [&](int times) {
        // times is captured by value, because the returned function is used after readiedTogether
        // has returned.
        return [&, times](Renderer& r) {
            for (int t = 0; t < times; ++t) r.prefetch(asked);
            // The frame is drawn at once: each draw takes its own picture, and the first draw
            // decodes its own.
            for (const auto& p : asked) EXPECT_FALSE(r.isLoaded(p)) << p.path;
            // One picture is left for the first draw, so 6 of the 7 are counted here. Asking twice
            // gives the same 6: pictures already under way are not begun again.
            EXPECT_EQ(r.decodesWaitedFor(), asked.size() - 1);
        };
    };
    struct Case {
        const char* how;
        std::function<Drawn(platform::Log&)> draw;
    } cases[] = {
        {"readied together before the draws", [&](platform::Log& log) { return drawnOnRenderer(log, readiedTogether(1)); }},
        {"readied together twice", [&](platform::Log& log) { return drawnOnRenderer(log, readiedTogether(2)); }},
        {"a runtime's first frame of a screen of them",
         [&](platform::Log& log) {
             fakes::VirtualClock clock;
             RuntimeOptions options;
             options.width = width;
             options.height = height;
             options.target = RenderTarget::offscreen;
             options.assetDir = assets.path().string();
             options.drawEveryFrame = false;
             options.background = background;
             Runtime rt(options, clock, log);
             // Images are placed by their centres, hence the half cell added to the left edge.
             // This gives the same cells as the direct drawing and lets the pixels be compared one
             // by one.
             for (size_t i = 0; i < asked.size(); ++i)
                 rt.stage().sceneLayer().add<Image>(asked[i].path, cell, cell).setPosition(cellLeft(i) + cell / 2,
                                                                                             cell / 2);
             rt.drawNow();
             EXPECT_TRUE(rt.runUntilSettled(1000)) << "nothing is left pending once the frame is shown";
             return readBack(rt.renderer());
         }},
    };
    platform::Log referenceLog(platform::Log::Echo::quiet);
    const Drawn reference = drawnOnRenderer(referenceLog, [](Renderer&) {});
    // The missing and the damaged file count as decodes too, which makes 7. The cases below are
    // held to the same number.
    ASSERT_EQ(reference.decodes, asked.size());
    for (size_t i = 0; i < asked.size(); ++i) {
        // The middle of cell i in the flat pixel list: for i = 2 that is 80 + 20 across plus 20
        // rows of 280, index 5700.
        const Color centre = reference.pixels[size_t(cellLeft(i) + cell / 2) + size_t(height / 2 * width)];
        if (pictures[i].file == File::whole) EXPECT_EQ(centre, Color::rgb(pictures[i].argb & 0xFFFFFFu)) << pictures[i].name;
        else EXPECT_NE(centre, background) << pictures[i].name << ": the placeholder";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        platform::Log log(platform::Log::Echo::quiet);
        const Drawn drawn = c.draw(log);
        // Compared as a whole with the reference, so placeholders count as much as pictures.
        EXPECT_TRUE(drawn.pixels == reference.pixels);
        EXPECT_EQ(drawn.decodes, asked.size()) << "each decoded once, by the frame";
        EXPECT_EQ(drawn.loaded, asked.size());
        for (const auto& p : pictures)
            if (p.file != File::whole) {
                // The log tells of each unreadable file exactly once. A second line would mean
                // that the failure was not remembered and the file was tried again by its draw.
                const auto lines = log.lines();
                EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) {
                                            return l.find(std::string("unreadable image images/") + p.name + ".png") !=
                                                   std::string::npos;
                                        }),
                          1)
                    << p.name;
            }
    }
}

TEST(Rendering, AKeptPictureLargerThanOneReadComesBackWholeAndBlendsWhereItIsSeeThrough) {
    // Opaque red with its last rows half see-through blue: the rows that make it blended come
    // last, well past the first few kilobytes of the kept pixels.
    TempDir assets, cache;
    const std::filesystem::path picture = assets / "images/pic.png";
    std::filesystem::create_directories(picture.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFF0000u);
    // Rows 190 to 199 are the see-through ones, so row 189, checked below, is the last opaque row.
    const SDL_Rect veil{0, 190, 200, 10};
    SDL_FillRect(s, &veil, 0x800000FFu);
    ASSERT_EQ(IMG_SavePNG(s, picture.c_str()), 0);
    SDL_FreeSurface(s);
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    // The same code runs twice over one cache folder. In the first round the folder is empty and
    // the file is decoded; in the second the picture of 200 * 200 * 4 = 160000 bytes is read back.
    for (const char* start : {"decoded from the file", "read back from the kept pixels"}) {
        SCOPED_TRACE(start);
        Renderer r(RenderTarget::offscreen, 200, 200, "", assets.path().string(), fonts, log,
                   WindowRenderer::automatic, cache.path().string());
        r.beginFrame(Color::rgb(0xFFFFFF), 0);
        r.drawImage(Affine{}, {0, 0, 200, 200}, "images/pic.png", std::nullopt, Color{}, 1);
        // One kept file after both rounds: reading it back adds no second one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.path()), {}), 1);
        for (const int y : {0, 100, 189}) EXPECT_EQ(r.pixel(199, y), Color::rgb(0xFF0000)) << "row " << y;
        // Blue with alpha 128 over white leaves about 127 of red and green and the full 255 of
        // blue. Had the picture been taken for opaque, because its first rows are, red and green
        // would be 0.
        const Color veiled = r.pixel(199, 199);  // half the white below shows through
        EXPECT_NEAR(veiled.r, 127, 2);
        EXPECT_NEAR(veiled.g, 127, 2);
        EXPECT_NEAR(veiled.b, 255, 2);
    }
}

// A sheet of 2 x 2 frames of 40 x 40 pixels: red, green, blue, yellow.
void writeSheet(const std::filesystem::path& file) {
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < 4; ++i) {
        // Frames run row by row: i = 2, the third frame, lies at (0, 40) and is blue.
        const SDL_Rect r{i % 2 * 40, i / 2 * 40, 40, 40};
        SDL_FillRect(s, &r, colours[i]);
    }
    EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// Draws one frame of the sheet `side` x `side` pixels large (its frames are 40 x 40): its centre pixel.
Color drawnFrame(Renderer& r, int frame, int side = 20) {
    // Frames are numbered from 1. At the usual side of 20 a frame is drawn at half its size, at 40
    // in its own size. The function begins a frame and does not end it; tests that need the work
    // done after a frame call endFrame themselves.
    r.beginFrame(Color::rgb(0x000000), 0);
    r.drawSheetFrame(Affine{}, {0, 0, float(side), float(side)}, ImageSheet{"images/sheet.png", 2, 2, 4}, frame, 1);
    return r.pixel(side / 2, side / 2);
}

// A folder holding that sheet, and renderers (20 x 20 unless said) drawing from it that keep
// their pictures in one picture cache: each start is a run of the app.
struct KeptSheet {
    // The order of the members matters: fonts is built from log, and both are handed to the
    // renderers. A renderer from start() must be gone before this object is.
    TempDir assets, cache;
    platform::Log log{platform::Log::Echo::quiet};
    Fonts fonts{log};
    KeptSheet() {
        std::filesystem::create_directories(assets / "images");
        writeSheet(assets / "images/sheet.png");
    }
    // Several calls on one object share the folders, so what one renderer keeps the next one
    // finds.
    std::unique_ptr<Renderer> start(int side = 20) {
        return std::make_unique<Renderer>(RenderTarget::offscreen, side, side, "", assets.path().string(), fonts, log,
                                          WindowRenderer::automatic, cache.path().string());
    }
    // Lists the folder at the time of the call, so calling it before and after an action shows
    // what the action left there.
    std::vector<std::filesystem::path> kept() const {
        return {std::filesystem::directory_iterator(cache.path()), {}};
    }
};

TEST(Rendering, AKeptSheetMakesEachFrameOnlyWhenItIsFirstDrawn) {
    using Path = std::filesystem::path;
    constexpr size_t frameBytes = 20 * 20 * 4;
    const Color red = Color::rgb(0xFF0000), green = Color::rgb(0x00FF00), blue = Color::rgb(0x0000FF),
                yellow = Color::rgb(0xFFFF00), white = Color::rgb(0xFFFFFF);
    struct Case {
        const char* between;  // what befalls the kept sheet once frames 1 and 2 are drawn
        std::function<void(const Path& kept)> change;
        Color third;  // frame 3 as drawn then, and at the next start
    } cases[] = {
        {"nothing; frame 3 comes from the kept pixels",
         [](const Path& kept) {
             // Paint kept frame 3 white: it must be shown, not decoded from the file.
             std::fstream f(kept, std::ios::in | std::ios::out | std::ios::binary);
             // The kept file ends with the four frames of 1600 bytes each. Frame 3 is the last but
             // one and begins 2 * 1600 = 3200 bytes before the end.
             f.seekp(-std::streamoff(2 * frameBytes), std::ios::end);
             const std::vector<uint32_t> paint(frameBytes / 4, 0xFFFFFFFFu);
             f.write(reinterpret_cast<const char*>(paint.data()), std::streamsize(frameBytes));
         },
         white},
        {"the kept file was removed", [](const Path& kept) { std::filesystem::remove(kept); }, blue},
        {"the kept file was cut short", [](const Path& kept) { std::filesystem::resize_file(kept, 40); }, blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        KeptSheet sheet;
        auto first = sheet.start();
        EXPECT_EQ(drawnFrame(*first, 1), red);
        // One frame of 20 x 20 pixels is held, not the four of the sheet. The figure then grows by
        // 1600 with each frame drawn for the first time.
        EXPECT_EQ(first->pictureMemory().decodedBytes, frameBytes);
        EXPECT_EQ(drawnFrame(*first, 2), green);
        EXPECT_EQ(first->pictureMemory().decodedBytes, 2 * frameBytes);
        const std::vector<Path> kept = sheet.kept();
        ASSERT_EQ(kept.size(), 1u);
        // The renderer is still running and has frames 1 and 2 in memory. Frame 3 has to come from
        // the kept file as it now is, or from the picture's file if the kept one is of no use.
        c.change(kept.front());
        EXPECT_EQ(drawnFrame(*first, 3), c.third);
        EXPECT_EQ(first->pictureMemory().decodedBytes, 3 * frameBytes);
        EXPECT_EQ(drawnFrame(*first, 1), red);  // made once, drawn again
        // Ends the first run before the next renderer starts on the same cache folder.
        first.reset();

        auto next = sheet.start();
        EXPECT_EQ(drawnFrame(*next, 4), yellow);
        EXPECT_EQ(next->pictureMemory().decodedBytes, frameBytes);
        // After a removed or shortened kept file the next run shows blue again, the true colour of
        // frame 3. In the painted case it shows white, so that run read the kept pixels as well.
        EXPECT_EQ(drawnFrame(*next, 3), c.third);
    }
}

TEST(Rendering, ASheetNotKeptYetShowsItsFrameAtOnceAndIsKeptWholeOnceTheFrameIsShown) {
    // Frames drawn smaller than in the file, and at their size in the file.
    for (const int side : {20, 40}) {
        SCOPED_TRACE("drawn " + std::to_string(side) + " pixels large");
        const size_t frameBytes = size_t(side * side * 4);
        KeptSheet sheet;
        auto first = sheet.start(side);
        // A frame of the lower row: the file is inflated down to it, the sheet not kept yet.
        EXPECT_EQ(drawnFrame(*first, 3, side), Color::rgb(0x0000FF));
        EXPECT_EQ(first->pictureMemory().decodedBytes, frameBytes);
        // Nothing is written while the frame is being drawn. Keeping the whole sheet costs more
        // than the one frame and waits for endFrame.
        EXPECT_TRUE(sheet.kept().empty());
        first->endFrame();
        // Drawing a second frame after the first was shown works with the sheet by then, and adds
        // just that frame's bytes to the memory in use.
        EXPECT_EQ(drawnFrame(*first, 2, side), Color::rgb(0x00FF00));
        EXPECT_EQ(first->pictureMemory().decodedBytes, 2 * frameBytes);
        ASSERT_EQ(sheet.kept().size(), 1u);
        // Every frame is in the kept file, each in its colour, and nothing half written beside it.
        std::ifstream in(sheet.kept().front(), std::ios::binary);
        in.seekg(0, std::ios::end);
        // More than the pixels of four frames, as they are preceded by other data. That is why the
        // loop below finds each frame by its distance from the end.
        ASSERT_GT(size_t(in.tellg()), 4 * frameBytes);
        const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
        for (size_t frame = 0; frame < 4; ++frame) {
            std::vector<uint32_t> pixels(frameBytes / 4);
            // Frame 0 begins four frames before the end, frame 3 one frame before it. For a side
            // of 20 these are 6400 and 1600 bytes.
            in.seekg(-std::streamoff((4 - frame) * frameBytes), std::ios::end);
            in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(frameBytes));
            // Its first pixel, its centre and its last: no frame reaches into its neighbour.
            for (const size_t at : {size_t(0), size_t(side / 2 * side + side / 2), frameBytes / 4 - 1})
                EXPECT_EQ(pixels[at], colours[frame]) << "frame " << frame + 1 << ", pixel " << at;
        }
    }
}

TEST(Rendering, ASheetThatCannotBeKeptHasEveryFrameMadeOnceItsWholeFileIsDecoded) {
    constexpr size_t frameBytes = 20 * 20 * 4;
    KeptSheet sheet;
    // Taking the folder away makes keeping the sheet fail, while drawing must go on as usual.
    std::filesystem::remove_all(sheet.cache.path());  // no picture cache to write to
    auto renderer = sheet.start();
    EXPECT_EQ(drawnFrame(*renderer, 1), Color::rgb(0xFF0000));
    renderer->endFrame();
    EXPECT_EQ(drawnFrame(*renderer, 2), Color::rgb(0x00FF00));
    // With nowhere to keep the sheet, its one full decoding is used to make all four frames at
    // once: 4 * 1600 = 6400 bytes. Frames 4 and 3 are then drawn without raising the figure.
    EXPECT_EQ(renderer->pictureMemory().decodedBytes, 4 * frameBytes);
    EXPECT_EQ(drawnFrame(*renderer, 4), Color::rgb(0xFFFF00));
    EXPECT_EQ(drawnFrame(*renderer, 3), Color::rgb(0x0000FF));
    EXPECT_EQ(renderer->pictureMemory().decodedBytes, 4 * frameBytes);
    // The renderer does not create the missing folder again.
    EXPECT_FALSE(std::filesystem::exists(sheet.cache.path()));
}

TEST(Rendering, ASheetFrameDecodedAloneIsThePictureOfThatFrameFromTheWholeSheet) {
    // A generated sheet of 2 x 4 frames, each drawn at about a third of its size.
    const ImageSheet sheet{"images/pushups/2.png", 2, 4, 8};
    // Odd sizes that do not divide evenly into a frame of the file, so scaling has to weigh
    // neighbouring pixels. A frame cut out too tightly, or mixed with its neighbour, would differ
    // along its edges.
    constexpr int w = 105, h = 101;
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    TempDir cache;
    for (int frame : {1, 2, 3, 6, 8}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Emptied for each frame; otherwise the sheet kept in the round before could serve the
        // next one, and the frame would not be decoded alone.
        std::filesystem::remove_all(cache.path());
        std::filesystem::create_directories(cache.path());
        // With a picture cache that holds nothing yet the frame is decoded alone; without one, from the whole sheet.
        Renderer alone(RenderTarget::offscreen, w, h, "", testing_support::testAssetDir(), fonts, log,
                       WindowRenderer::automatic, cache.path().string());
        Renderer whole(RenderTarget::offscreen, w, h, "", testing_support::testAssetDir(), fonts, log);
        for (Renderer* r : {&alone, &whole}) {
            r->beginFrame(Color::rgb(0x000000), 0);
            r->drawSheetFrame(Affine{}, {0, 0, float(w), float(h)}, sheet, frame, 1);
        }
        // These two figures prove that the renderers took different ways: one frame of 105 * 101 *
        // 4 = 42420 bytes against eight of them. Without that the equal pixels would say nothing.
        EXPECT_EQ(alone.pictureMemory().decodedBytes, size_t(w * h * 4));
        EXPECT_EQ(whole.pictureMemory().decodedBytes, size_t(8 * w * h * 4));
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differing += alone.pixel(x, y) == whole.pixel(x, y) ? 0 : 1;
        EXPECT_EQ(differing, 0);
    }
}

TEST(Rendering, ASheetFrameDecodedAheadIsDrawnAsIfDecodedThenAndOneNeverDrawnIsLetGo) {
    KeptSheet sheet;
    const auto picture = Renderer::pictureFor(ImageSheet{"images/sheet.png", 2, 2, 4}, {0, 0, 20, 20});
    // Returns the cache to its empty state, so that each part of the test begins as a first start.
    const auto forget = [&] {
        for (const auto& kept : sheet.kept()) std::filesystem::remove(kept);
    };
    {
        auto r = sheet.start();
        r->decodeAhead(picture);
        // The frame comes out right although it was decoded before it was asked for, and drawing
        // it does not yet write to the cache.
        EXPECT_EQ(drawnFrame(*r, 1), Color::rgb(0xFF0000));
        EXPECT_TRUE(sheet.kept().empty());
        r->endFrame();
    }
    EXPECT_EQ(sheet.kept().size(), 1u) << "the whole sheet is kept once its frame was shown";
    forget();
    {
        auto r = sheet.start();
        r->decodeAhead(picture);
        // The frame decoded ahead is the first one. Drawing the fourth must not show it by
        // mistake, nor wait for it to be used.
        EXPECT_EQ(drawnFrame(*r, 4), Color::rgb(0xFFFF00)) << "another frame drawn first";
    }
    forget();
    // Ended before any frame drew it: what was decoded goes with the renderer (the sanitized
    // build's leak checker sees it otherwise).
    sheet.start()->decodeAhead(picture);
    EXPECT_TRUE(sheet.kept().empty());
}

TEST(Rendering, OnlyFullyCoveringFillsAndPicturesSkipBlending) {
    EngineHarness h(100, 100);
    h.scene().add<Rect>(100, 100, Color::rgb(0xFF0000)).setPosition(50, 50);
    // Covers the left half, from 0 to 50, at half alpha. Its colour is opaque, so skipping the
    // blending must depend on the object's alpha as well as on its colour.
    auto& veil = h.scene().add<Rect>(50, 100, Color::rgb(0x0000FF));
    veil.setPosition(25, 50);
    veil.alpha = 0.5f;
    auto& header = h.scene().add<Image>("images/header.png", 50, 100);  // a picture without transparency
    header.setPosition(75, 50);
    h.rt().drawNow();
    // Taken while the picture is opaque, to work out what it should look like at half alpha.
    const Color opaque = h.rt().renderer().pixel(75, 50);
    header.alpha = 0.5f;
    h.rt().drawNow();
    const Color veiled = h.rt().renderer().pixel(75, 50);
    EXPECT_NEAR(h.rt().renderer().pixel(25, 50).r, 128, 2);  // half the red below shows through
    EXPECT_NEAR(h.rt().renderer().pixel(25, 50).b, 128, 2);
    // At half alpha the picture is mixed evenly with the red below, whose red value is 255; hence
    // the mean of both.
    EXPECT_NEAR(veiled.r, (opaque.r + 255) / 2, 2);
}

TEST(Rendering, MissingImageDrawsPlaceholderAndLogsPath) {
    EngineHarness h(64, 64);
    auto& img = h.scene().add<Image>("images/does-not-exist.png", 64, 64);
    img.setAnchor(0, 0);
    h.rt().drawNow();
    EXPECT_TRUE(h.log().contains("images/does-not-exist.png"));
    // A checkerboard of 16-pixel cells at this size, unlike the plain background.
    EXPECT_NE(h.rt().renderer().pixel(1, 1), h.rt().renderer().pixel(20, 1));
}

TEST(Rendering, SheetWhoseGeometryDoesNotFitIsLoggedAndDrawn) {
    EngineHarness h(64, 64);
    // Sheet 2 has 8 frames in 2 × 4; claiming 3 × 3 cannot divide its pixels.
    h.scene().add<Sprite>(ImageSheet{"images/pushups/2.png", 3, 3, 9}, std::vector<Sequence>{}, 64, 64);
    h.rt().drawNow();
    EXPECT_TRUE(h.log().contains("does not fit"));
}

TEST(Rendering, ShapesAndTintedTextReachThePixels) {
    EngineHarness h(100, 100);
    auto& r = h.scene().add<Rect>(40, 40, Color::rgb(0xFF0000), 8);
    r.setPosition(30, 30);
    auto& c = h.scene().add<Circle>(10, Color::rgb(0x0000FF));
    c.setPosition(80, 80);
    h.rt().drawNow();
    EXPECT_EQ(h.rt().renderer().pixel(30, 30), Color::rgb(0xFF0000));
    EXPECT_EQ(h.rt().renderer().pixel(80, 80), Color::rgb(0x0000FF));
    // The box begins at (10, 10) with a radius of 8, so its corner arc is centred at (18, 18). The
    // middle of pixel (11, 11) is about 9.2 away from there, outside the arc.
    EXPECT_NE(h.rt().renderer().pixel(11, 11), Color::rgb(0xFF0000));  // the rounded corner is cut
}

TEST(Rendering, EachTextLineShowsItsOwnColourAndFades) {
    // The same words in several colours and at half alpha, over the grey background.
    EngineHarness h(300, 60);
    TextStyle style;
    style.size = 40;
    style.font = "Roboto-Bold";
    auto& left = h.scene().add<Text>(h.fonts(), "MW", style);
    left.setAnchor(0, 0);
    left.setColor(Color::rgb(0xFF0000));
    auto& right = h.scene().add<Text>(h.fonts(), "MW", style);
    right.setAnchor(0, 0);
    right.setPosition(150, 0);
    right.setColor(Color::rgb(0x0000FF));
    // The strongest ink in a box: the pixel farthest from the background.
    const auto ink = [&](int x0, int w) {
        Color best = h.rt().renderer().pixel(x0, 0);
        // Any distance beats -1, so the first pixel is always taken and the result is a real pixel
        // even in an empty box.
        int farthest = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const Color p = h.rt().renderer().pixel(x, y);
                const int d = std::abs(p.r - 0xEE) + std::abs(p.g - 0xEE) + std::abs(p.b - 0xEE);
                if (d > farthest) farthest = d, best = p;
            }
        return best;
    };
    struct Case {
        Color leftColour;
        float leftAlpha;
        Color expectedLeft;
    };
    // The last case is black at half alpha over 0xEE: 238 / 2 = 119, which is 0x77.
    const std::vector<Case> cases{{Color::rgb(0xFF0000), 1.f, Color::rgb(0xFF0000)},
                                  {Color::rgb(0x00FF00), 1.f, Color::rgb(0x00FF00)},  // recoloured after drawing
                                  {Color::rgb(0x000000), 0.5f, Color::rgb(0x777777)}};
    for (const auto& c : cases) {
        left.setColor(c.leftColour);
        left.alpha = c.leftAlpha;
        h.rt().drawNow();
        const Color l = ink(0, 150), r = ink(150, 150);
        EXPECT_NEAR(l.r, c.expectedLeft.r, 3) << int(c.leftColour.g);
        EXPECT_NEAR(l.g, c.expectedLeft.g, 3) << int(c.leftColour.g);
        EXPECT_NEAR(l.b, c.expectedLeft.b, 3) << int(c.leftColour.g);
        // The other text has the same words, font and size and must stay blue in each round. A
        // line reused without regard to its colour would turn it into the left one's.
        EXPECT_EQ(r, Color::rgb(0x0000FF));
    }
}

TEST(Rendering, RingsAndStrokedBoxesDrawTheirEdgeOnly) {
    EngineHarness h(200, 200);
    for (float radius : {10.f, 40.f, 120.f}) {  // across the ranges of outline detail
        h.scene().clear();
        // Gives the cleared objects of the previous round a frame to go before new ones are added.
        h.advance(16);
        auto& ring = h.scene().add<Circle>(radius, std::nullopt);
        ring.strokeColor = Color::rgb(0x00FF00);
        ring.strokeWidth = 4;
        ring.setPosition(100, 100);
        // The corner radius grows with the ring: 2.5, 10 and 30. The edge is therefore tested at
        // several degrees of rounding as well.
        auto& box = h.scene().add<Rect>(60, 40, Color{}, radius / 4);
        box.fillColor.reset();
        box.strokeColor = Color::rgb(0x0000FF);
        box.strokeWidth = 4;
        box.setPosition(100, 100);
        h.rt().drawNow();
        const Color background = h.rt().renderer().pixel(100, 100);
        // The ring of radius 120 would have its rightmost point at x = 220, beyond the 200 pixels
        // of the screen, so it cannot be read there.
        if (radius < 100) {
            EXPECT_EQ(h.rt().renderer().pixel(int(100 + radius), 100), Color::rgb(0x00FF00)) << radius;
        }
        // The box is 40 high and centred at 100, which puts the middle of its top edge at (100,
        // 80).
        EXPECT_EQ(h.rt().renderer().pixel(100, 80), Color::rgb(0x0000FF)) << radius;
        // The centre must show neither stroke colour: both shapes have no fill, and nothing of
        // their outlines may reach inward.
        EXPECT_NE(background, Color::rgb(0x0000FF));
        EXPECT_NE(background, Color::rgb(0x00FF00));
    }
}

// An opaque rounded box is filled plainly inside and through its outline's triangles only
// near the edge; a nearly opaque one is all triangles. Both must cover the same pixels, at
// fractional places and sizes, scaled, clipped and reaching off the screen.
TEST(Rendering, AnOpaqueRoundedBoxCoversThePixelsItsOutlineCovers) {
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    constexpr int kW = 160, kH = 120;
    Renderer r(RenderTarget::offscreen, kW, kH, "", "", fonts, log);
    struct Case {
        Bounds box;
        float radius;
        Affine world;
        std::optional<Bounds> clip;
    };
    const std::vector<Case> cases{{{10.3f, 12.6f, 140.2f, 100.9f}, 12, Affine{}, std::nullopt},
                                  {{0, 0, 50.5f, 30.25f}, 6.5f, Affine::translate(20.7f, 40.1f) * Affine::scale(2, 1.5f),
                                   std::nullopt},
                                  {{-30.5f, -8.2f, 90.f, 60.f}, 20, Affine{}, std::nullopt},
                                  {{5.5f, 5.5f, 155.f, 115.f}, 9, Affine{}, Bounds{30.5f, 20.2f, 120.f, 70.7f}},
                                  {{40.f, 40.f, 60.f, 52.f}, 3, Affine{}, std::nullopt}};
    // Alpha 255 takes the way with the plain inner fill, 254 the one made of triangles. On black
    // either leaves a red value above 0 in each covered pixel, so the two lists of covered pixels
    // can be compared although the colours differ by one.
    const auto covered = [&](const Case& c, uint8_t alpha) {
        r.beginFrame(Color::rgb(0x000000), 0);
        if (c.clip) r.pushClip(Affine{}, *c.clip);
        r.drawRoundedRect(c.world, c.box, c.radius, Color{255, 255, 255, alpha}, {}, 0, 1);
        if (c.clip) r.popClip();
        std::vector<bool> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) out.push_back(r.pixel(x, y).r != 0);
        r.endFrame();
        return out;
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<bool> opaque = covered(cases[i], 255), triangles = covered(cases[i], 254);
        // Two empty lists would be equal as well, so a fair number of covered pixels is asked for
        // first.
        EXPECT_GT(std::count(opaque.begin(), opaque.end(), true), 100) << i;
        int differing = 0;
        for (size_t k = 0; k < opaque.size(); ++k)
            if (opaque[k] != triangles[k] && ++differing <= 3)
                ADD_FAILURE() << "case " << i << ", pixel " << k % kW << "," << k / kW;
        EXPECT_EQ(differing, 0) << i;
    }
}

TEST(Fonts, SizesAskedForInTurnMeasureAsEachSizeOnItsOwn) {
    struct Use {
        const char* font;
        int sizePx;
        const char* text;
    };
    // Sizes and weights in turn, as the lines of a screen ask for them; a text comes back
    // at a size it was first measured at.
    const Use uses[] = {{"Roboto-Regular", 14, "Rest two days"}, {"Roboto-Medium", 30, "Day 3"},
                        {"Roboto-Regular", 40, "Rest two days"}, {"Roboto-Regular", 14, "then test again"},
                        {"Roboto-Medium", 12, "Day 3"},          {"Roboto-Regular", 40, "then test again"}};
    platform::Log log(platform::Log::Echo::quiet);
    // One object answers all the requests in turn, while a fresh one for each request gives the
    // reference. If a size set for one request stayed behind for the next, the two would disagree.
    Fonts inTurn(log);
    for (const Use& use : uses) {
        SCOPED_TRACE(std::string(use.font) + " " + std::to_string(use.sizePx) + " " + use.text);
        const Vec2 measured = inTurn.measure(use.font, use.sizePx, use.text);
        const int lineHeight = inTurn.lineHeight(use.font, use.sizePx);
        Fonts alone(log);
        EXPECT_EQ(measured.x, alone.measure(use.font, use.sizePx, use.text).x);
        EXPECT_EQ(measured.y, alone.measure(use.font, use.sizePx, use.text).y);
        EXPECT_EQ(lineHeight, alone.lineHeight(use.font, use.sizePx));
    }
    // Makes sure that the size has an effect at all: the same words must be narrower at 14 than at
    // 40.
    EXPECT_LT(inTurn.measure("Roboto-Regular", 14, "Rest two days").x,
              inTurn.measure("Roboto-Regular", 40, "Rest two days").x);
}

// One start that shows one line of text, its texts kept in `keptFile` (none when empty):
// what it measured and drew, and how many font files it had to open for that.
struct ShownLine {
    // Default values matter for fontsOpened: it is filled in last, after the frame, so that it
    // includes fonts opened while drawing as well as while measuring.
    Vec2 size;
    int lineHeight = 0;
    std::vector<Color> pixels;
    size_t fontsOpened = 0;
};

ShownLine showLine(const std::filesystem::path& keptFile, const std::string& text, Color color,
                   bool openedAhead = false) {
    // The whole start lives inside this function. When it returns, the renderer is destroyed first
    // and the fonts after it, and the kept file is ready for the next call.
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log, keptFile.string());
    if (openedAhead) fonts.openAhead({"Roboto-Regular", "Roboto-Medium"});
    Renderer r(RenderTarget::offscreen, 160, 40, "", "", fonts, log);
    ShownLine shown;
    // Measures before drawing, in the way a text object does. Size, line height and pixels must
    // all be available from the kept file if no font is to be opened.
    shown.size = fonts.measure("Roboto-Medium", 20, text);
    shown.lineHeight = fonts.lineHeight("Roboto-Medium", 20);
    r.beginFrame(Color::rgb(0xEEEEEE), 0);
    r.drawTextLine(Affine{}, {2, 2}, "Roboto-Medium", 20, text, color, 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x) shown.pixels.push_back(r.pixel(x, y));
    r.endFrame();
    // Read after endFrame, so that a font opened at any point of this start is counted.
    shown.fontsOpened = fonts.fontsOpened();
    return shown;
}

TEST(Fonts, AStartShowingTheFirstFrameOfTheLastStartDrawsItsTextsWithoutOpeningAFont) {
    using Path = std::filesystem::path;
    const Color red = Color::rgb(0xC01020), seeThroughBlue = Color::rgb(0x2040C0, 120);
    struct Case {
        const char* between;
        Color color;
        std::function<void(const Path& kept)> change;
        const char* secondText;
        size_t fontsOpenedSecond;
    } cases[] = {
        {"nothing", red, [](const Path&) {}, "Day 12", 0},
        {"nothing, in a see-through colour", seeThroughBlue, [](const Path&) {}, "Day 12", 0},
        {"the kept file was cut short", red, [](const Path& kept) { std::filesystem::resize_file(kept, 60); },
         "Day 12", 1},
        {"the kept file was replaced by another",
         red, [](const Path& kept) { std::ofstream(kept, std::ios::binary | std::ios::trunc) << "not kept texts"; },
         "Day 12", 1},
        {"nothing, but the next start shows another text", red, [](const Path&) {}, "Rest two days", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        TempDir dir;
        const Path kept = dir / "texts";
        const ShownLine first = showLine(kept, "Day 12", c.color);
        // Nothing is kept yet, so the one font in use has to be opened. This shows that the
        // counter works before a 0 is expected of it.
        EXPECT_EQ(first.fontsOpened, 1u);
        ASSERT_TRUE(std::filesystem::exists(kept));
        c.change(kept);
        const ShownLine second = showLine(kept, c.secondText, c.color);
        // An intact file with the right text needs no font. A shortened file, a foreign one or
        // another text costs one opening, and none of them may lead to a wrong picture.
        EXPECT_EQ(second.fontsOpened, c.fontsOpenedSecond);
        // Measured and drawn the same whether from the font or from what was kept; a third
        // start finds what the second one showed.
        const ShownLine third = showLine(kept, c.secondText, c.color);
        // A start without a kept file always takes the font and serves as the reference for the
        // two that may not.
        const ShownLine fromFont = showLine(Path(), c.secondText, c.color);
        for (const ShownLine* start : {&second, &third}) {
            EXPECT_EQ(start->size.x, fromFont.size.x);
            EXPECT_EQ(start->size.y, fromFont.size.y);
            EXPECT_EQ(start->lineHeight, fromFont.lineHeight);
            EXPECT_TRUE(start->pixels == fromFont.pixels);
        }
        // Holds for all cases: after finding the file damaged or without its text, the second
        // start wrote a good one for the third.
        EXPECT_EQ(third.fontsOpened, 0u);
        EXPECT_NE(std::count(fromFont.pixels.begin(), fromFont.pixels.end(), Color::rgb(0xEEEEEE)),
                  std::ptrdiff_t(fromFont.pixels.size()));  // the line left ink
    }
}

TEST(Fonts, FontsOpenedAheadOfAStartWithNothingKeptDrawAsFontsOpenedWhenAskedFor) {
    using Path = std::filesystem::path;
    const Color red = Color::rgb(0xC01020);
    TempDir dir;
    const Path kept = dir / "texts";
    const ShownLine first = showLine(kept, "Day 12", red, true);
    // Opening ahead covers both fonts named, although the line uses just one of them; opened when
    // asked for, it would be 1, as below.
    EXPECT_EQ(first.fontsOpened, 2u) << "both opened ahead";
    const ShownLine whenAsked = showLine(Path(), "Day 12", red);
    EXPECT_EQ(whenAsked.fontsOpened, 1u);
    EXPECT_EQ(first.size.x, whenAsked.size.x);
    EXPECT_EQ(first.size.y, whenAsked.size.y);
    EXPECT_EQ(first.lineHeight, whenAsked.lineHeight);
    EXPECT_TRUE(first.pixels == whenAsked.pixels);
    // The next start draws from what the first one kept: it opens nothing ahead.
    const ShownLine second = showLine(kept, "Day 12", red, true);
    EXPECT_EQ(second.fontsOpened, 0u);
    EXPECT_TRUE(second.pixels == whenAsked.pixels);
    // A start that ends before its first text lets go of what was opened ahead.
    TempDir other;
    platform::Log log(platform::Log::Echo::quiet);
    Fonts unused(log, (other / "texts").string());
    // The object is destroyed at the end of the test without a text having been measured, which
    // must neither hang nor lose the fonts it was opening.
    unused.openAhead({"Roboto-Regular", "Roboto-Medium"});
}

TEST(Fonts, LinesShownOnceAreNotKeptUnlessAlsoDrawnOutside) {
    TempDir dir;
    const std::filesystem::path kept = dir / "texts";
    const Color red = Color::rgb(0xC01020);
    const std::string guide = "Rest two days, then test again", readied = "Day 12", drawnInBoth = "Statistics";
    {
        // A guide shown once over a first frame, and the screen beneath it readied once it is
        // shown: one line drawn only there, one also by the guide, which the renderer then
        // draws again from its own copy.
        platform::Log log(platform::Log::Echo::quiet);
        Fonts fonts(log, kept.string());
        Renderer r(RenderTarget::offscreen, 160, 40, "", "", fonts, log);
        // Comes before the first measuring. While the first frame is held, what is readied after
        // endFrame can still be added to what will be kept; releaseFirstFrame below closes it.
        fonts.holdFirstFrame();
        // All three lines are measured, the guide's too. Measuring must therefore not be enough
        // for a line to be kept.
        for (const std::string& text : {guide, readied, drawnInBoth}) fonts.measure("Roboto-Medium", 20, text);
        fonts.lineHeight("Roboto-Medium", 20);
        r.beginFrame(Color::rgb(0xEEEEEE), 0);
        // Lines drawn up to endLinesShownOnce are marked as passing. The mark applies to this
        // drawing and not to the text for good: a line that is also readied elsewhere is kept.
        r.beginLinesShownOnce();
        for (const std::string& text : {guide, drawnInBoth})
            r.drawTextLine(Affine{}, {2, 2}, "Roboto-Medium", 20, text, red, 1);
        r.endLinesShownOnce();
        r.endFrame();
        // Lines prepared inside this call count as part of the first frame, although that frame
        // has already ended. It has to happen before the release.
        fonts.noteWithFirstFrame([&] {
            for (const std::string& text : {readied, drawnInBoth}) r.prepareTextLine("Roboto-Medium", 20, text, red);
        });
        fonts.releaseFirstFrame();
    }
    // Each next start is shown from a copy: it keeps its own line in the file it reads.
    const auto nextStart = [&](const std::string& text) {
        // A start writes back only what it showed itself. Run on the original file, the first
        // check would remove the lines that the next checks look for.
        const std::filesystem::path copy = dir / "copy";
        std::filesystem::copy_file(kept, copy, std::filesystem::copy_options::overwrite_existing);
        return showLine(copy, text, red);
    };
    for (const std::string& text : {readied, drawnInBoth}) {
        SCOPED_TRACE(text);
        const ShownLine next = nextStart(text);
        EXPECT_EQ(next.fontsOpened, 0u) << "what was readied is kept";
        EXPECT_TRUE(next.pixels == showLine(std::filesystem::path(), text, red).pixels);
    }
    // One font opened means that the line was not found, while the lines above were found in the
    // same file.
    EXPECT_EQ(nextStart(guide).fontsOpened, 1u) << "the guide's line is not kept";
}

TEST(Fonts, AStartKeepsOnlyTheLinesItDrewSoTheNextReadsNoneItDoesNotShow) {
    TempDir dir;
    const std::filesystem::path kept = dir / "texts";
    const Color red = Color::rgb(0xC01020);
    {
        // A first frame of two lines, such as a guide's shown once over the screen beneath.
        platform::Log log(platform::Log::Echo::quiet);
        Fonts fonts(log, kept.string());
        Renderer r(RenderTarget::offscreen, 160, 40, "", "", fonts, log);
        r.beginFrame(Color::rgb(0xEEEEEE), 0);
        // Both lines are measured and drawn outside any shown-once section, so both are kept.
        for (const char* line : {"Day 12", "Rest two days, then test again"}) {
            fonts.measure("Roboto-Medium", 20, line);
            r.drawTextLine(Affine{}, {2, 2}, "Roboto-Medium", 20, line, red, 1);
        }
        fonts.lineHeight("Roboto-Medium", 20);
        r.endFrame();
    }
    const auto bothBytes = std::filesystem::file_size(kept);
    // Finds its line in the file and writes the file anew with that line alone. The smaller size
    // below is the proof, and the third start shows that the smaller file is still complete for
    // this line.
    const ShownLine second = showLine(kept, "Day 12", red);
    EXPECT_EQ(second.fontsOpened, 0u);
    EXPECT_LT(std::filesystem::file_size(kept), bothBytes) << "the line it did not draw is no longer kept";
    const ShownLine third = showLine(kept, "Day 12", red);
    EXPECT_EQ(third.fontsOpened, 0u);
    EXPECT_TRUE(third.pixels == second.pixels);
}

// Whether two drawn lines have the same size and the same pixels.
bool sameLine(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    // Rows are compared without the bytes between their end and the pitch, which may hold
    // anything. Null surfaces count as different, so a line that failed to draw fails the check
    // instead of crashing it.
    const size_t rowBytes = size_t(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + ptrdiff_t(y) * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + ptrdiff_t(y) * b->pitch, rowBytes) != 0)
            return false;
    return true;
}

// A line measured before it is drawn is drawn from what measuring drew, in its own colour:
// it looks as drawn straight from the font, and the font is not set to work again for it.
TEST(Fonts, ALineMeasuredFirstIsDrawnAsFromTheFontWithoutTheFontAgain) {
    struct Case {
        const char* what;
        const char* font;
        int sizePx;
        const char* text;
        Color color;
        size_t fontCallsToDraw;
    } cases[] = {
        {"red", "Roboto-Medium", 20, "Day 12", Color::rgb(0xC01020), 0},
        {"black, Cyrillic", "Roboto-Regular", 17, "Отжимания каждый день", Color::rgb(0x000000), 0},
        {"white, as measuring draws", "Roboto-Bold", 28, "Rest two days", Color::rgb(0xFFFFFF), 0},
        {"grey, a mark reaching past its letter", "Roboto-Regular", 36, "mmmm a\u0362", Color::rgb(0x757575), 0},
        {"see-through, so drawn from the font", "Roboto-Medium", 20, "Day 12", Color::rgb(0x2040C0, 120), 1},
    };
    platform::Log log(platform::Log::Echo::quiet);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate object that has measured nothing has to draw from the font, which makes its
        // result the reference.
        Fonts straight(log);
        SDL_Surface* expected = straight.renderLine(c.font, c.sizePx, c.text, c.color);
        ASSERT_NE(expected, nullptr);
        Fonts measuredFirst(log);
        const Vec2 size = measuredFirst.measure(c.font, c.sizePx, c.text);
        // The measured size must be exactly that of the drawn surface, or text would be placed by
        // a size it does not have.
        EXPECT_EQ(size.x, float(expected->w));
        EXPECT_EQ(size.y, float(expected->h));
        // Remembered after measuring, so that the difference counts the drawing alone. It is 0
        // when the line measured is recoloured and 1 for the see-through colour.
        size_t calls = measuredFirst.fontCalls();
        SDL_Surface* drawn = measuredFirst.renderLine(c.font, c.sizePx, c.text, c.color);
        EXPECT_EQ(measuredFirst.fontCalls() - calls, c.fontCallsToDraw);
        EXPECT_TRUE(sameLine(drawn, expected));
        // What measuring drew is handed over once: the line drawn again comes from the font.
        calls = measuredFirst.fontCalls();
        SDL_Surface* again = measuredFirst.renderLine(c.font, c.sizePx, c.text, c.color);
        EXPECT_EQ(measuredFirst.fontCalls() - calls, 1u);
        EXPECT_TRUE(sameLine(again, expected));
        // Each renderLine call hands a surface of its own to the caller, so all three are freed
        // here, including the one made from what measuring drew.
        for (SDL_Surface* s : {expected, drawn, again}) SDL_FreeSurface(s);
    }
}

// Lines measured and never drawn, such as those wrapping refused, are held only up to a
// bound; one let go is drawn from the font when it is drawn after all.
TEST(Fonts, LinesMeasuredAndNeverDrawnAreHeldUpToABound) {
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    // The number makes each text different, so no measuring is answered by an earlier one and each
    // adds a line to be held.
    const auto line = [](int i) { return "Line " + std::to_string(i) + " of many measured and never drawn"; };
    fonts.measure("Roboto-Regular", 24, line(0));
    EXPECT_GT(fonts.drawnAheadBytes(), 0u);
    size_t most = 0;
    for (int i = 1; i < 200; ++i) {
        fonts.measure("Roboto-Regular", 24, line(i));
        // The peak is followed through the loop, because the bound has to hold at each step and
        // not just at the end.
        most = std::max(most, fonts.drawnAheadBytes());
    }
    EXPECT_LE(most, Fonts::kDrawnAheadLimit);
    // A lower limit as well: holding almost nothing would respect the bound and yet be useless.
    EXPECT_GT(most, Fonts::kDrawnAheadLimit / 2);
    const Color red = Color::rgb(0xC01020);
    const size_t calls = fonts.fontCalls();
    SDL_Surface* drawn = fonts.renderLine("Roboto-Regular", 24, line(0), red);
    EXPECT_EQ(fonts.fontCalls() - calls, 1u);
    Fonts straight(log);
    SDL_Surface* expected = straight.renderLine("Roboto-Regular", 24, line(0), red);
    EXPECT_TRUE(sameLine(drawn, expected));
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(expected);
}

TEST(Fonts, AMissingFontStopsStartUpNamingThePackageToInstall) {
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    // An installed font passes first, so that the exception below is due to the missing family and
    // not to require failing on anything.
    EXPECT_NO_THROW(fonts.require("Roboto-Medium"));
    try {
        fonts.require("Nosuchfamily-Regular");
        ADD_FAILURE() << "a missing font was accepted";
    } catch (const FontMissing& e) {
        EXPECT_NE(std::string(e.what()).find("fonts-roboto"), std::string::npos);
    }
}

namespace {

// A box that counts how often it is drawn.
struct CountedBox final : Rect {
    CountedBox() : Rect(40, 40, Color::rgb(0x3366CC)) {}
    // Mutable because draw is const. It counts calls that reach the object, so an object skipped
    // by the frame stays at 0.
    mutable int draws = 0;
    void draw(Renderer& renderer, const Affine& world, float alpha) const override {
        ++draws;
        Rect::draw(renderer, world, alpha);
    }
};

// Two pictures of the same drawn size, so that they are decoded together and each is kept in a file of its own.
const char* const kBeneath[] = {"images/kubok.png", "images/play.png"};

// A screen beneath: a box and two pictures. Where each picture sits on a 200 x 200 screen.
CountedBox& buildBeneath(Group& scene) {
    // The scene owns the box; the reference is valid as long as the box stays in it. The pictures
    // are centred at (50, 50) and (150, 50), the points at which later tests read their colours.
    auto& box = scene.add<CountedBox>();
    box.setPosition(150, 150);
    for (int i = 0; i < 2; ++i) scene.add<Image>(kBeneath[i], 90, 90).setPosition(50 + 100 * i, 50);
    return box;
}

// An opaque white box over the whole 200 x 200 screen, on the overlay layer.
Rect& addCover(Stage& stage) {
    auto& cover = stage.overlayLayer().add<Rect>(200, 200, Color::rgb(0xFFFFFF));
    // With its corner at the origin the box covers 0 to 200 on both axes; placed by its centre it
    // would leave most of the screen open.
    cover.setAnchor(0, 0);
    return cover;
}

// Every pixel of a 200 x 200 screen's last frame.
std::vector<Color> screenPixels(Runtime& rt) {
    std::vector<Color> pixels;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) pixels.push_back(rt.renderer().pixel(x, y));
    return pixels;
}

// Declared here for the tests that follow and defined further down, in another section of the same
// unnamed namespace.
Runtime makeRuntime(fakes::VirtualClock& clock, platform::Log& log, const std::string& pictureCacheDir);

}  // namespace

TEST(Covering, OnlyAnUprightOpaqueBoxOverTheWholeScreenHidesWhatIsDrawnBeforeIt) {
    struct Case {
        const char* cover;
        std::function<void(Rect& cover, Group& parent)> make;
        bool hides;
    } cases[] = {
        {"opaque, the screen's size", [](Rect&, Group&) {}, true},
        {"larger than the screen",
         [](Rect& c, Group&) {
             c.setPosition(-10, -10);
             c.setSize(230, 230);
         },
         true},
        {"scaled up, still over the screen", [](Rect& c, Group&) { c.xScale = c.yScale = 1.5f; }, true},
        {"in a group moved by what it is moved back",
         [](Rect& c, Group& g) {
             g.setPosition(-10, 20);
             c.setPosition(10, -20);
         },
         true},
        {"in a moved group", [](Rect&, Group& g) { g.x = 5; }, false},
        {"of a see-through colour", [](Rect& c, Group&) { c.fillColor = Color{255, 255, 255, 250}; }, false},
        {"without a fill", [](Rect& c, Group&) { c.fillColor.reset(); }, false},
        {"faded", [](Rect& c, Group&) { c.alpha = 0.99f; }, false},
        {"in a faded group", [](Rect&, Group& g) { g.alpha = 0.5f; }, false},
        {"in a clipping group",
         [](Rect&, Group& g) {
             g.clipChildren = true;
             g.setSize(200, 200);
         },
         false},
        {"a pixel short", [](Rect& c, Group&) { c.width = 199; }, false},
        {"moved", [](Rect& c, Group&) { c.x = 5; }, false},
        {"scaled down", [](Rect& c, Group&) { c.yScale = 0.9f; }, false},
        {"turned",
         [](Rect& c, Group&) {
             c.setAnchor(0.5f, 0.5f);
             c.setPosition(100, 100);
             c.rotation = 1;
         },
         false},
        {"with rounded corners", [](Rect& c, Group&) { c.cornerRadius = 4; }, false},
        {"hidden", [](Rect& c, Group&) { c.visible = false; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cover);
        // The screen beneath, the case's cover over it and a box on top; the boxes drawn.
        const auto build = [&c](EngineHarness& h) {
            CountedBox& box = buildBeneath(h.scene());
            auto& group = h.stage().overlayLayer().add<Group>();
            auto& cover = group.add<Rect>(200, 200, Color::rgb(0xFFFFFF));
            cover.setAnchor(0, 0);
            c.make(cover, group);
            auto& above = h.stage().systemLayer().add<CountedBox>();
            above.setPosition(100, 100);
            return std::pair<const CountedBox&, const CountedBox&>{box, above};
        };
        EngineHarness h(200, 200);
        const auto [box, above] = build(h);
        h.rt().drawNow();
        EXPECT_EQ(box.draws, c.hides ? 0 : 1);
        // A box on top of the cover is drawn whatever the cover is.
        EXPECT_EQ(above.draws, 1);
        // Neither drawn nor decoded ahead of the frame.
        EXPECT_EQ(h.rt().renderer().pictureMemory().decodedBytes, c.hides ? 0u : size_t(2 * 90 * 90 * 4));
        // A frame under a cover is not cleared first, so the cover must fill every pixel: the
        // frame is the same over a canvas that held another one.
        EngineHarness stale(200, 200);
        auto& red = stale.stage().systemLayer().add<Rect>(200, 200, Color::rgb(0xFF0000));
        red.setAnchor(0, 0);
        stale.rt().drawNow();
        red.removeSelf();
        build(stale);
        stale.rt().drawNow();
        EXPECT_TRUE(screenPixels(stale.rt()) == screenPixels(h.rt()));
    }
}

TEST(Covering, ACoverDrawnBeforeAScreenHidesNothingOfIt) {
    EngineHarness h(200, 200);
    addCover(h.stage());
    // Each call moves a layer to the top, so the second one puts the scene above the overlay. The
    // cover is still opaque and full size; now its place in the drawing order alone keeps it from
    // hiding anything.
    h.stage().overlayLayer().toFront();  // the overlay beneath the scene
    h.stage().sceneLayer().toFront();
    CountedBox& box = buildBeneath(h.scene());
    h.rt().drawNow();
    EXPECT_EQ(box.draws, 1);
    EXPECT_EQ(h.rt().renderer().pictureMemory().decodedBytes, size_t(2 * 90 * 90 * 4));
}

TEST(Covering, WhatACoverHidIsKeptOnceTheFrameIsShownAndShowsWhenTheCoverGoes) {
    TempDir cache;
    fakes::VirtualClock clock;
    platform::Log log(platform::Log::Echo::quiet);
    // What the screen looks like with nothing over it.
    EngineHarness uncovered(200, 200);
    buildBeneath(uncovered.scene());
    uncovered.rt().drawNow();
    // The reference colours come from another harness that had no cover, read at the centres of
    // the two pictures.
    const Color left = uncovered.rt().renderer().pixel(50, 50), right = uncovered.rt().renderer().pixel(150, 50);
    {
        Runtime rt = makeRuntime(clock, log, cache.path().string());
        CountedBox& box = buildBeneath(rt.stage().sceneLayer());
        Rect& cover = addCover(rt.stage());
        rt.drawNow();
        // The covered frame is drawn without decoding either picture, so the first frame does not
        // wait for them.
        EXPECT_EQ(rt.renderer().pictureMemory().decodedBytes, 0u);
        rt.step();  // the frame is shown: what lies beneath is decoded and kept off this thread
        // Taking the cover away while the pictures may still be in work is the delicate moment:
        // the next frames must show them complete, with the colours read above.
        cover.removeSelf();
        rt.step();
        rt.drawNow();
        // One draw in the whole run, after the cover went; the covered frame did not reach the
        // box.
        EXPECT_EQ(box.draws, 1);
        EXPECT_EQ(rt.renderer().pixel(50, 50), left);
        EXPECT_EQ(rt.renderer().pixel(150, 50), right);
        EXPECT_EQ(rt.renderer().pictureMemory().decodedBytes, size_t(2 * 90 * 90 * 4));
    }
    {
        // A start that never took the cover away: both pictures are kept all the same.
        TempDir otherCache;
        {
            // The inner braces end this run before the folder is read, so that work begun after
            // the frame is finished and the files are complete.
            Runtime rt = makeRuntime(clock, log, otherCache.path().string());
            buildBeneath(rt.stage().sceneLayer());
            addCover(rt.stage());
            rt.drawNow();
            rt.step();
        }
        std::vector<std::filesystem::path> kept(std::filesystem::directory_iterator(otherCache.path()), {});
        // The folder may hold smaller files besides the pictures. Each kept picture has at least
        // its 90 * 90 * 4 = 32400 bytes of pixels, which sorts the others out.
        std::erase_if(kept, [](const auto& f) { return std::filesystem::file_size(f) < 90 * 90 * 4; });
        ASSERT_EQ(kept.size(), 2u);
        // Paint the kept pixels green: the next start shows them, so it did not decode the files.
        for (const auto& file : kept) {
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            // As in the tests above, the pixels are the end of the file, and what comes before
            // them stays untouched.
            f.seekp(-std::streamoff(90 * 90 * 4), std::ios::end);
            const std::vector<uint32_t> green(90 * 90, 0xFF00FF00u);
            f.write(reinterpret_cast<const char*>(green.data()), std::streamsize(green.size() * 4));
        }
        Runtime rt = makeRuntime(clock, log, otherCache.path().string());
        buildBeneath(rt.stage().sceneLayer());
        rt.drawNow();
        EXPECT_EQ(rt.renderer().pixel(50, 50), Color::rgb(0x00FF00));
        EXPECT_EQ(rt.renderer().pixel(150, 50), Color::rgb(0x00FF00));
    }
}

namespace {

// The runtime is returned as it is constructed, without a move in between. The options are local,
// but clock and log belong to the caller and have to outlive the runtime.
Runtime makeRuntime(fakes::VirtualClock& clock, platform::Log& log, const std::string& pictureCacheDir) {
    RuntimeOptions options;
    options.width = options.height = 200;
    options.target = RenderTarget::offscreen;
    options.assetDir = testing_support::testAssetDir();
    options.pictureCacheDir = pictureCacheDir;
    // Frames are drawn when something asks for one, so the tests decide with drawNow and step what
    // belongs to the first frame and what comes after it.
    options.drawEveryFrame = false;
    return Runtime(options, clock, log);
}

}  // namespace

namespace {

// A line of text and a picture, as a screen or a popup shows them on a 200 x 200 screen.
std::unique_ptr<Group> buildReadied(Fonts& fonts) {
    // Returns a tree that belongs to no layer yet. Inserting it shows it; handing it to
    // prepareAfterFrame readies it without showing it. The text is measured as it is built, which
    // already needs the given fonts.
    auto g = std::make_unique<Group>();
    auto& line = g->add<Text>(fonts, "Rest two days",
                              TextStyle{.font = "Roboto-Medium", .size = 20, .color = Color::rgb(0xC01020)});
    line.setPosition(100, 30);
    g->add<Image>(kBeneath[0], 90, 90).setPosition(100, 120);
    return g;
}

}  // namespace

TEST(Preparing, WhatIsReadiedWithTheFirstFrameIsDrawnWithoutFontsOrFilesThenAndAtTheNextStart) {
    fakes::VirtualClock clock;
    platform::Log log(platform::Log::Echo::quiet);
    // The function is stored and called later by the runtime, after a frame. It captures the
    // runtime by reference, which holds because the runtime itself runs it.
    const auto handOver = [](Runtime& rt) { rt.prepareAfterFrame([&rt] { return buildReadied(rt.fonts()); }); };
    struct Case {
        // Each case describes one first start and what it saves. Two kinds of saving are told
        // apart: texts are kept for the first frame and what is readied with it, pictures whenever
        // they are made.
        const char* readied;
        // The first start: frames, steps and what is readied, before `showInThisRun` puts the
        // line and the picture on the screen.
        std::function<void(Runtime&)> start;
        size_t overlaid;  // what the first start put on the overlay layer: readying adds nothing
        std::function<void(Runtime&)> showInThisRun;
        // False for the last case, where the line and the picture are already on the screen and
        // nothing was readied for them beforehand.
        bool readyInThisRun;  // the first start's frame that shows them then needs no font nor file
        // What the next start, showing them first, needs: with no texts kept it opens both
        // fonts ahead of its first text.
        size_t fontsOpenedNext, decodesNext;
    } cases[] = {
        {"handed over once the first frame is shown",
         [&](Runtime& rt) {
             handOver(rt);
             rt.drawNow();
             rt.step();
         },
         0, [](Runtime& rt) { rt.stage().overlayLayer().insert(buildReadied(rt.fonts())); }, true, 0, 0},
        {"hidden under a cover on the first frame",
         [](Runtime& rt) {
             rt.stage().sceneLayer().insert(buildReadied(rt.fonts()));
             addCover(rt.stage());
             rt.drawNow();
             rt.step();
         },
         1, [](Runtime& rt) { rt.stage().overlayLayer().clear(); }, true, 0, 0},
        {"handed over after a later frame: only the picture is kept",
         [&](Runtime& rt) {
             rt.drawNow();
             rt.step();
             handOver(rt);
             rt.drawNow();
             rt.step();
         },
         0, [](Runtime& rt) { rt.stage().overlayLayer().insert(buildReadied(rt.fonts())); }, true, 2, 0},
        {"drawn on the second frame, before the first frame's work: later frames keep no texts",
         [](Runtime& rt) {
             rt.drawNow();
             rt.stage().sceneLayer().insert(buildReadied(rt.fonts()));
             rt.drawNow();
             rt.step();
         },
         0, [](Runtime&) {}, false, 2, 0},
    };
    // How the line and the picture look drawn from the font and the file.
    EngineHarness reference(200, 200);
    reference.scene().insert(buildReadied(reference.fonts()));
    reference.rt().drawNow();
    const std::vector<Color> expected = screenPixels(reference.rt());
    // The reference must show more than the background, or an empty screen would pass as equal.
    ASSERT_NE(std::count(expected.begin(), expected.end(), Color::rgb(0xEEEEEE)), std::ptrdiff_t(expected.size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readied);
        TempDir cache;
        {
            Runtime rt = makeRuntime(clock, log, cache.path().string());
            c.start(rt);
            // Readying must leave the visible tree alone. The one object counted in the second
            // case is the cover that the case itself added.
            EXPECT_EQ(rt.stage().overlayLayer().numChildren(), c.overlaid);
            c.showInThisRun(rt);
            // Read after the objects are built and put in place, so that the comparison covers the
            // frame alone. Building the text for the screen may itself ask the fonts for its size.
            const size_t fontCalls = rt.fonts().fontCalls(), decodes = rt.renderer().decodesWaitedFor();
            rt.drawNow();
            EXPECT_TRUE(screenPixels(rt) == expected);
            // Correct pixels are required of all cases, but unchanged counters only of those that
            // had readied the line and the picture before this frame.
            if (c.readyInThisRun) {
                EXPECT_EQ(rt.fonts().fontCalls(), fontCalls);
                EXPECT_EQ(rt.renderer().decodesWaitedFor(), decodes);
            }
        }
        // The first run has ended with the braces above, so what it kept is on disk. This start
        // shows the line and the picture in its very first frame.
        Runtime next = makeRuntime(clock, log, cache.path().string());
        next.stage().sceneLayer().insert(buildReadied(next.fonts()));
        next.drawNow();
        EXPECT_TRUE(screenPixels(next) == expected);
        // With the texts kept no font is opened. Otherwise both fonts are opened ahead, which
        // makes 2, although the line needs one. The picture is kept in all four cases, so no frame
        // waits for a decode.
        EXPECT_EQ(next.fonts().fontsOpened(), c.fontsOpenedNext);
        EXPECT_EQ(next.renderer().decodesWaitedFor(), c.decodesNext);
    }
}
