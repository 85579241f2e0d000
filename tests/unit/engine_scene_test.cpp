/*
 * Steps time forward by hand and checks how scenes are entered, slid across the screen and
 * destroyed, and when the runtime draws a frame. Recorder scenes append their phases and taps to a
 * journal owned by the fixture, which the tests compare with the expected order. Painted scenes
 * are checked by reading pixels back and by counting draws of an object placed in their view.
 * After asking for a scene, the tests advance time before looking at the outcome, and a pointer to
 * the scene being left is used only while its slide still runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/Rect.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineHarness.h"
#include "support/VirtualClock.h"

using namespace engine;
using testing_support::EngineHarness;

namespace {

// A scene that writes down its phases and what it was given.
class Recorder : public Scene {
public:
    Recorder(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void create(const nlohmann::json& params) override {
        // The suffix appears only when n was passed, so {"n", 7} gives "b.create(7)" and a plain
        // change gives "a.create".
        journal_.push_back(tag_ + ".create" + (params.contains("n") ? "(" + params["n"].dump() + ")" : ""));
        // With its anchor at the top left, the rectangle covers the full 360 x 640 view, so a tap
        // anywhere on a scene at rest reaches onTap.
        auto& r = view().add<Rect>(360, 640);
        r.setAnchor(0, 0);
        r.onTap = [this] { journal_.push_back(tag_ + ".tap"); };
        every(100, [this] { ++ticks; });
    }
    void show(ScenePhase p) override { journal_.push_back(tag_ + (p == ScenePhase::will ? ".show.will" : ".show.did")); }
    void hide(ScenePhase p) override { journal_.push_back(tag_ + (p == ScenePhase::will ? ".hide.will" : ".hide.did")); }
    void destroy() override { journal_.push_back(tag_ + ".destroy"); }
    int ticks = 0;

private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

struct ScenesFixture : ::testing::Test {
    std::vector<std::string> journal;  // outlives the harness: scenes write to it as they are destroyed
    EngineHarness h;
    void SetUp() override {
        // The factory builds a new Recorder for each entry, while the journal is shared, so
        // entries from successive scenes stay in one sequence.
        h.rt().scenes().registerScene("a", [this] { return std::make_unique<Recorder>(journal, "a"); });
        h.rt().scenes().registerScene("b", [this] { return std::make_unique<Recorder>(journal, "b"); });
    }
    SceneManager& scenes() { return h.rt().scenes(); }
};

}  // namespace

TEST_F(ScenesFixture, PhasesRunInOrderAndTheLeftViewIsDiscarded) {
    scenes().gotoScene("a");
    h.advance(16);
    scenes().gotoScene("b", {SceneEffect::slideLeft, 300, {{"n", 7}}});
    h.advance(400);
    // The old scene is told it will hide before the new one is created, and it is destroyed before
    // the new one hears that it did show. The 400 ms advance covers the whole 300 ms slide, so the
    // list is complete.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.create", "a.show.will", "a.show.did", "a.hide.will",
                                                 "b.create(7)", "b.show.will", "a.hide.did", "a.destroy",
                                                 "b.show.did"}));
    EXPECT_EQ(h.scene().numChildren(), 1u);
    EXPECT_EQ(scenes().currentName(), "b");
    EXPECT_EQ(scenes().previousName(), "a");
}

TEST_F(ScenesFixture, SlideLeftMovesBothViewsAcrossTheWidth) {
    scenes().gotoScene("a");
    h.advance(16);
    // Taken before the change because current() already gives the incoming scene during the slide.
    // The old view goes away with its scene when the slide ends, so it is not read after the last
    // advance.
    Group* oldView = &scenes().current()->view();
    scenes().gotoScene("b", {SceneEffect::slideLeft, 300});
    h.advance(32);
    Group* newView = &scenes().current()->view();
    EXPECT_GT(newView->x, 300.f);  // starts off screen at the right
    EXPECT_LT(oldView->x, 0.f);
    h.advance(150);
    EXPECT_GT(newView->x, 0.f);
    EXPECT_LT(newView->x, 360.f);
    // The two views move as one strip, a screen width apart: with the new view at 180, the old one
    // is at -180.
    EXPECT_NEAR(oldView->x - newView->x, -360.f, 1.f);
    h.advance(200);
    EXPECT_FLOAT_EQ(newView->x, 0.f);
}

TEST_F(ScenesFixture, SlideRightComesInFromTheLeft) {
    scenes().gotoScene("a");
    h.advance(16);
    scenes().gotoScene("b", {SceneEffect::slideRight, 300});
    h.advance(48);
    EXPECT_LT(scenes().current()->view().x, 0.f);
}

TEST_F(ScenesFixture, InputIsBlockedDuringATransitionAndTimersDieWithTheScene) {
    scenes().gotoScene("a");
    h.advance(250);
    auto* a = static_cast<Recorder*>(scenes().current());
    // Two whole periods of 100 ms fit into 250 ms, at 100 and 200.
    EXPECT_EQ(a->ticks, 2);
    scenes().gotoScene("b", {SceneEffect::slideLeft, 300});
    // The first tap falls 50 ms into a 300 ms slide and must reach neither scene. The same tap
    // after the slide is counted once, for b alone.
    h.advance(50);
    h.tapAt(180, 320);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.tap"), 0);
    h.advance(400);
    h.tapAt(180, 320);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.tap"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.tap"), 0);
}

TEST_F(ScenesFixture, ReenteringTheCurrentSceneBuildsItAfresh) {
    scenes().gotoScene("a");
    h.advance(16);
    // Naming the current scene is not ignored: a second instance is created and the first
    // destroyed, leaving one view in the layer.
    scenes().gotoScene("a");
    h.advance(16);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.create"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.destroy"), 1);
    EXPECT_EQ(h.scene().numChildren(), 1u);
}

TEST_F(ScenesFixture, AnUnknownSceneIsLoggedAndTheScreenStays) {
    scenes().gotoScene("a");
    h.advance(16);
    scenes().gotoScene("scenes.nothing");
    h.advance(16);
    EXPECT_EQ(scenes().currentName(), "a");
    EXPECT_TRUE(h.log().contains("no scene named scenes.nothing"));
}

TEST_F(ScenesFixture, AChangeAskedDuringATransitionFollowsIt) {
    scenes().gotoScene("a");
    h.advance(16);
    scenes().gotoScene("b", {SceneEffect::slideLeft, 300});
    h.advance(50);
    scenes().gotoScene("a", {SceneEffect::slideRight, 300});
    // The 800 ms cover the remaining 250 ms of the first slide and the 300 ms of the second, which
    // starts only after it.
    h.advance(800);
    EXPECT_EQ(scenes().currentName(), "a");
    EXPECT_EQ(h.scene().numChildren(), 1u);
}

namespace {

// A runtime of its own, small and drawn in memory, beside the scenes fixture's.
RuntimeOptions smallOffscreen() {
    RuntimeOptions options;
    options.width = 90;
    options.height = 160;
    options.target = RenderTarget::offscreen;
    options.assetDir = testing_support::testAssetDir();
    return options;
}

}  // namespace

TEST(Runtime, IdleAppDrawsNothingAndAnimationDrawsEveryFrame) {
    fakes::VirtualClock clock;
    platform::Log log(platform::Log::Echo::quiet);
    const RuntimeOptions options = smallOffscreen();
    Runtime rt(options, clock, log);
    rt.step();
    // The first step draws a frame even with an empty stage, so the idle count is measured from
    // here.
    const auto afterFirst = rt.framesDrawn();
    for (int i = 0; i < 10; ++i) {
        clock.advanceMs(16);
        rt.step();
    }
    EXPECT_EQ(rt.framesDrawn(), afterFirst);
    EXPECT_FALSE(rt.animating());
    auto& r = rt.stage().sceneLayer().add<Rect>(10, 10);
    rt.scheduler().tween(r, {.x = 50.f}, {.timeMs = 160});
    for (int i = 0; i < 10; ++i) {
        clock.advanceMs(16);
        rt.step();
    }
    // The tween lasts 160 ms, exactly ten steps of 16 ms. One of those steps may pass without a
    // drawn frame.
    EXPECT_GE(rt.framesDrawn(), afterFirst + 9);
}

TEST(Runtime, WorkAskedToFollowTheNextFrameRunsOnceItIsShownOrWhenTheRuntimeEnds) {
    fakes::VirtualClock clock;
    platform::Log log(platform::Log::Echo::quiet);
    const RuntimeOptions options = smallOffscreen();
    std::vector<uint64_t> ranAfterFrames;
    // Declared outside the inner block because the last callback sets it while the runtime is
    // being destroyed at the end of that block.
    bool ranAtTheEnd = false;
    {
        Runtime rt(options, clock, log);
        const auto note = [&] { ranAfterFrames.push_back(rt.framesDrawn()); };
        rt.afterNextFrame([&] {
            note();
            rt.afterNextFrame(note);  // asked for while running: waits for the frame after
        });
        EXPECT_TRUE(ranAfterFrames.empty()) << "nothing runs when asked for";
        rt.step();
        EXPECT_EQ(ranAfterFrames, std::vector<uint64_t>{1}) << "after the first frame was drawn";
        clock.advanceMs(16);
        rt.step();  // nothing changed: no frame drawn, the step still ends
        // The second entry is 1 again because that step drew nothing, yet the waiting work still
        // ran.
        EXPECT_EQ(ranAfterFrames, (std::vector<uint64_t>{1, 1}));
        clock.advanceMs(16);
        rt.step();
        EXPECT_EQ(ranAfterFrames.size(), 2u) << "each runs once";
        rt.afterNextFrame([&] { ranAtTheEnd = true; });
    }
    EXPECT_TRUE(ranAtTheEnd) << "what still waits runs when the runtime ends";
}

TEST_F(ScenesFixture, WorkAskedToFollowTheNextFrameWaitsForAScreenSlidingIn) {
    scenes().gotoScene("a");
    h.advance(16);
    scenes().gotoScene("b", {SceneEffect::slideLeft, 300});
    h.advance(16);
    ASSERT_TRUE(scenes().transitioning());
    bool ran = false;
    h.rt().afterNextFrame([&] { ran = true; });
    // This brings the slide to roughly 166 of its 300 ms, with frames already drawn since the work
    // was asked for. Those must not release it; the end of the slide does.
    h.advance(150);
    EXPECT_FALSE(ran) << "between the slide's frames";
    h.advance(300);
    ASSERT_FALSE(scenes().transitioning());
    EXPECT_TRUE(ran);
}

namespace {

// Counts how often the tree it sits in is drawn.
class DrawCounter : public DisplayObject {
public:
    explicit DrawCounter(int& draws) : draws_(draws) {}
    // The method is const, but the count lives outside the object behind a reference, so it can
    // still be raised.
    void draw(Renderer&, const Affine&, float) const override { ++draws_; }

private:
    int& draws_;
};

// A screen of one colour with a square of another at (40, 40)-(80, 80).
class Painted : public Scene {
public:
    Painted(Color ground, Color mark, int& draws) : ground_(ground), markColour_(mark), draws_(draws) {}
    void create(const nlohmann::json&) override {
        view().add<Rect>(360, 640, ground_).setAnchor(0, 0);
        // The view owns the square. This pointer is null until create has run and is good only as
        // long as the scene lives.
        mark = &view().add<Rect>(40, 40, markColour_);
        mark->setAnchor(0, 0);
        mark->setPosition(40, 40);
        view().add<DrawCounter>(draws_);
    }
    Rect* mark = nullptr;

private:
    Color ground_, markColour_;
    int& draws_;
};

}  // namespace

TEST(SlideFrames, BothScreensShowAtTheirPlacesAndAreDrawnAgainOnlyWhenSomethingInThemChanged) {
    EngineHarness h(360, 640, true);
    int drawsA = 0, drawsB = 0;
    const Color red = Color::rgb(0xFF0000), blue = Color::rgb(0x0000FF), green = Color::rgb(0x00FF00),
                yellow = Color::rgb(0xFFFF00), white = Color::rgb(0xFFFFFF);
    auto& scenes = h.rt().scenes();
    scenes.registerScene("a", [&] { return std::make_unique<Painted>(red, blue, drawsA); });
    scenes.registerScene("b", [&] { return std::make_unique<Painted>(green, yellow, drawsB); });
    scenes.gotoScene("a");
    h.advance(16);
    // Kept so that the outgoing screen can still be sampled once current() gives b. It is used
    // only inside the loop, where the slide is asserted to be running.
    auto* a = static_cast<Painted*>(scenes.current());
    scenes.gotoScene("b", {SceneEffect::slideLeft, 300});
    h.advance(16);
    auto* b = static_cast<Painted*>(scenes.current());
    ASSERT_TRUE(scenes.transitioning());

    // What each screen shows at a point of its own, wherever it is now.
    const auto shows = [&](Scene* s, float x, float y, Color expected, const char* what) {
        // Only x is shifted, since the slide is horizontal. With the view at -100, the point at 60
        // lands on -40 and is skipped, while the one at 200 lands on 100 and is checked.
        const float sx = s->view().x + x;
        if (sx < 2 || sx > 357) return;  // off the screen, or on the seam between the two
        EXPECT_EQ(h.rt().renderer().pixel(int(sx), int(y)), expected) << what << " at " << sx;
    };
    const auto frameShows = [&](Color markOfB) {
        shows(a, 60, 60, blue, "a's square");
        shows(a, 200, 300, red, "a's ground");
        shows(b, 60, 60, markOfB, "b's square");
        shows(b, 200, 300, green, "b's ground");
    };

    struct Step {
        const char* what;
        std::function<void()> change;  // run as a timer inside the frame, or nothing
        bool redrawn;
        Color markOfB;
    };
    // The steps build on one another: the square stays white after the second. The tween moves it
    // down to 44-84, so the sample point at (60, 60) remains inside it.
    const std::vector<Step> steps{
        {"moving only", nullptr, false, yellow},
        {"b's square turns white", [&] { b->mark->fillColor = white; }, true, white},
        {"moving only again", nullptr, false, white},
        {"a tween inside b", [&] { h.scheduler().tween(*b->mark, {.y = 44.f}, {.timeMs = 16}); }, true, white},
    };
    for (const auto& s : steps) {
        if (s.change) h.scheduler().after(0, s.change);
        const int beforeA = drawsA, beforeB = drawsB;
        const uint64_t frames = h.rt().framesDrawn();
        h.advance(16);
        if (s.change) h.advance(16);  // the tween moves in the frame after it is made
        // The steps take 16, 32, 16 and 32 ms after the first 16, so about 112 of the 300 ms are
        // used and the slide cannot have ended.
        ASSERT_TRUE(scenes.transitioning()) << s.what;
        // A frame is drawn in each step, even when the draw counters stand still: moving the
        // screens alone must not draw their trees again.
        EXPECT_GT(h.rt().framesDrawn(), frames) << s.what;
        // A change inside b is expected to redraw both screens, so one flag serves both counters.
        EXPECT_EQ(drawsA > beforeA, s.redrawn) << s.what;
        EXPECT_EQ(drawsB > beforeB, s.redrawn) << s.what;
        frameShows(s.markOfB);
    }

    h.advance(400);  // at rest, the screen is drawn as a tree on every change
    ASSERT_FALSE(scenes.transitioning());
    const int rest = drawsB;
    h.scheduler().after(0, [&] { b->mark->fillColor = blue; });
    h.advance(16);
    // Exactly one more draw for one change. The view now rests at x 0, so the pixels below are
    // read at the scene's own coordinates.
    EXPECT_EQ(drawsB, rest + 1);
    EXPECT_EQ(h.rt().renderer().pixel(60, 60), blue);
    EXPECT_EQ(h.rt().renderer().pixel(200, 300), green);
}
