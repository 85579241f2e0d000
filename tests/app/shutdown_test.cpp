#include <gtest/gtest.h>

#include <string>

#include "app/AppScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countdown.h"
#include "support/AppHarness.h"

using testing_support::AppHarness;

namespace {

// A screen that cleans up when it ends, as a training screen with a running
// rest does: its destroy() stops the countdown and reads the app context.
class CleaningScreen : public app::AppScene {
public:
    CleaningScreen(app::AppContext& ctx, std::string& seen) : AppScene(ctx), countdown_(ctx), seen_(seen) {}
    void create(const nlohmann::json&) override { countdown_.start(view(), {.seconds = 60}); }
    void destroy() override {
        countdown_.cancel();
        seen_ = ctx.CURRENT_LANGUAGE + " " + ctx.str("ok") + (ctx.TIMER_IS_ACTIVE() ? " counting" : " quiet");
    }

private:
    app::Countdown countdown_;
    std::string& seen_;
};

void enterCleaningScreen(AppHarness& h, std::string& seen, engine::SceneEffect effect) {
    h.runtime().scenes().registerScene("test.cleaning", [&h, &seen] {
        return std::make_unique<CleaningScreen>(h.ctx(), seen);
    });
    h.ctx().gotoScene("test.cleaning", effect, 300);
}

}  // namespace

// Run under the sanitizers, a screen that outlived the context would be a
// use-after-free at exit; here it must end first, seeing the context whole.
TEST(Shutdown, TheScreenOnViewEndsWhileTheContextIsAlive) {
    std::string seen;
    {
        AppHarness h;
        enterCleaningScreen(h, seen, engine::SceneEffect::none);
        h.advance(32);
        ASSERT_EQ(h.sceneName(), "test.cleaning");
        ASSERT_TRUE(h.ctx().TIMER_IS_ACTIVE());
        h.ctx().askPopup->show("A question left open at exit", {"Yes", "No"},
                               [&seen](const app::PopupAnswer&) { seen = "answered after the end"; });
        h.advance(16);
    }
    EXPECT_EQ(seen, "ENG OK quiet");
}

TEST(Shutdown, AScreenStillSlidingInAndAQueuedChangeEndCleanly) {
    std::string seen;
    {
        AppHarness h;
        enterCleaningScreen(h, seen, engine::SceneEffect::slideLeft);
        h.advance(100);  // mid-slide: the home screen is still going out
        ASSERT_TRUE(h.runtime().scenes().transitioning());
        h.ctx().gotoScene("scenetemplate");  // waits for the slide, never applied
    }
    EXPECT_EQ(seen, "ENG OK quiet");
}
