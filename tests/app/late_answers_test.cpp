/*
 * Checks that callbacks started by a screen go quiet once that screen is left. The tests enter a
 * listening screen, leave for the home scene, and then let a late event or answer arrive: a
 * lifecycle change, a sensor report, a popup answer or a loaded player. What was heard goes into a
 * list owned by the fixture, so it can still be read when the screen is gone. The fake game
 * service holds its answers until a test delivers them, which lets a test put the answer before or
 * after the leaving.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppScene.h"
#include "app/data/settings.h"
#include "app/utils/askingPopup.h"
#include "app/utils/gameService.h"
#include "support/AppHarness.h"

using testing_support::AppHarness;

namespace {

// A screen that listens to everything that can call back later, each listener
// writing into the screen itself: a call after the screen has gone would be a
// use-after-free under the sanitizers, and is counted here otherwise.
class ListeningScreen : public app::AppScene {
public:
    ListeningScreen(app::AppContext& ctx, std::vector<std::string>& heard) : AppScene(ctx), heard_(heard) {}

    void create(const nlohmann::json&) override {
        // Nothing here unsubscribes by hand: the subscriptions are members, so they end when the
        // screen is destroyed.
        lifecycle_ = ctx.runtime.addLifecycleListener([this](engine::Lifecycle) { hear("lifecycle"); });
        frames_ = ctx.runtime.addFrameHook([this] { ++frames_seen_; });
        proximity_ = ctx.platform.proximity->listen([this](platform::ProximityState) { hear("proximity"); });
    }
    void askQuestion() {
        // No subscription is kept for a question; passing view() is what ties it to this screen.
        ctx.askPopup->show("Keep going?", {"Yes", "No"}, view(), [this](const app::PopupAnswer&) { hear("popup"); });
    }
    void askPlayer() {
        ctx.gService->loadPlayer(view(), [this](const std::vector<platform::Player>&) { hear("player"); });
    }
    int framesSeen() const { return frames_seen_; }

private:
    void hear(const std::string& what) { heard_.push_back(what + " on " + std::string(sceneName())); }

    std::vector<std::string>& heard_;
    platform::Subscription lifecycle_, frames_, proximity_;
    int frames_seen_ = 0;
};

constexpr const char* kListening = "test.listening";

struct LateAnswers : ::testing::Test {
    // With gameserv on, start-up already asks the game service for something, and that request
    // waits too until a test delivers it.
    AppHarness h{[] {
        testing_support::AppHarnessOptions o;
        o.configure = [](fakes::FakePlatformHandles& f) { f.gameServices->answers = fakes::FakeGameServices::Answers::held; };
        o.seed = [](app::Store& s) {
            s.insert(app::settings::firstView, true);
            s.insert(app::settings::gameserv, true);
        };
        return o;
    }()};
    std::vector<std::string> heard;

    // The runtime owns the returned screen, so the reference must not be used after leave().
    ListeningScreen& enter() {
        h.runtime().scenes().registerScene(kListening, [this] { return std::make_unique<ListeningScreen>(h.ctx(), heard); });
        h.ctx().gotoScene(kListening);
        h.advance(32);
        // An EXPECT, because ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(h.sceneName(), kListening);
        return *dynamic_cast<ListeningScreen*>(h.runtime().scenes().current());
    }
    void leave() {
        h.ctx().gotoScene("scenetemplate");
        h.advance(32);
        ASSERT_EQ(h.sceneName(), "scenetemplate");
    }
};

}  // namespace

TEST_F(LateAnswers, ListenersOfTheRuntimeAndTheSensorStopWithTheScreen) {
    ListeningScreen& screen = enter();
    h.suspendFor(1);
    h.fake().proximity->report(platform::ProximityState::close);
    // One suspension gives two lifecycle calls, going away and coming back.
    EXPECT_EQ(heard, (std::vector<std::string>{"lifecycle on test.listening", "lifecycle on test.listening",
                                               "proximity on test.listening"}));
    EXPECT_GT(screen.framesSeen(), 0);

    leave();
    heard.clear();
    h.suspendFor(1);
    h.fake().proximity->report(platform::ProximityState::far);
    h.advance(100);  // frames run: a frame hook left behind would run on the gone screen
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(h.fake().proximity->listening());
}

TEST_F(LateAnswers, AQuestionAnsweredAfterItsScreenHasGoneReachesNobody) {
    enter().askQuestion();
    h.advance(16);
    leave();
    ASSERT_TRUE(h.popupShown()) << "the question stays over the next screen";
    EXPECT_TRUE(h.answerPopup("Yes"));
    h.advance(16);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(h.popupShown());
}

TEST_F(LateAnswers, AQuestionStillWaitingWhenItsScreenGoesIsNeverShown) {
    h.ctx().askPopup->show("The app's own question");
    h.advance(16);
    enter().askQuestion();  // waits behind the app's question
    leave();
    // Closing the app's question would let the next in the queue appear, and the frame after it
    // gives it time to.
    EXPECT_TRUE(h.answerPopup(h.ctx().str("ok")));
    h.advance(16);
    EXPECT_FALSE(h.popupShown());
    EXPECT_TRUE(heard.empty());
}

TEST_F(LateAnswers, APlayerLoadedAfterItsScreenHasGoneReachesNobody) {
    auto& gs = *h.fake().gameServices;
    gs.deliverHeld();  // the start-up initialisation, which then signs in
    gs.deliverHeld();
    ASSERT_TRUE(gs.signedIn());
    enter().askPlayer();
    // Proves that a request is really outstanding, so the empty list below means a dropped answer
    // and not a question never asked.
    ASSERT_EQ(gs.loadPlayerCalls, 1);
    leave();
    gs.deliverHeld();
    EXPECT_TRUE(heard.empty());

    enter().askPlayer();  // while the screen is there the answer arrives
    gs.deliverHeld();
    EXPECT_EQ(heard, (std::vector<std::string>{"player on test.listening"}));
}
