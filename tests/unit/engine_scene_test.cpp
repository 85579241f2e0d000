#include <gtest/gtest.h>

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
        journal_.push_back(tag_ + ".create" + (params.contains("n") ? "(" + params["n"].dump() + ")" : ""));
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
    Group* oldView = &scenes().current()->view();
    scenes().gotoScene("b", {SceneEffect::slideLeft, 300});
    h.advance(32);
    Group* newView = &scenes().current()->view();
    EXPECT_GT(newView->x, 300.f);  // starts off screen at the right
    EXPECT_LT(oldView->x, 0.f);
    h.advance(150);
    EXPECT_GT(newView->x, 0.f);
    EXPECT_LT(newView->x, 360.f);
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
    EXPECT_EQ(a->ticks, 2);
    scenes().gotoScene("b", {SceneEffect::slideLeft, 300});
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
    h.advance(800);
    EXPECT_EQ(scenes().currentName(), "a");
    EXPECT_EQ(h.scene().numChildren(), 1u);
}

TEST(Runtime, IdleAppDrawsNothingAndAnimationDrawsEveryFrame) {
    fakes::VirtualClock clock;
    platform::Log log(platform::Log::Echo::quiet);
    RuntimeOptions options;
    options.width = 90;
    options.height = 160;
    options.target = RenderTarget::offscreen;
    options.assetDir = testing_support::testAssetDir();
    Runtime rt(options, clock, log);
    rt.step();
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
    EXPECT_GE(rt.framesDrawn(), afterFirst + 9);
}
