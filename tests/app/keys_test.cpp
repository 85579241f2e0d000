#include <gtest/gtest.h>

#include "app/AppScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countdown.h"
#include "support/AppHarness.h"

using testing_support::AppHarness;

namespace {

// How a screen that is not built yet will answer the back key: most take the
// default; the training screens keep it for themselves; the warm-up leaves for
// home whatever is shown.
enum class BackRule { byDefault, ignored, leavesForHome };

// Stands in for a screen of the given name; it may own a popup of its own.
class StandIn : public app::AppScene {
public:
    StandIn(app::AppContext& ctx, bool& ownPopupOpen, BackRule rule)
        : AppScene(ctx), ownPopupOpen_(ownPopupOpen), rule_(rule) {}
    bool closeOwnPopup() override {
        const bool was = ownPopupOpen_;
        ownPopupOpen_ = false;
        return was;
    }
    void onBack() override {
        if (rule_ == BackRule::byDefault) AppScene::onBack();
        if (rule_ == BackRule::leavesForHome) leaveForHome();
    }

private:
    bool& ownPopupOpen_;
    BackRule rule_;
};

BackRule ruleOf(const std::string& name) {
    if (name == "scenes.training" || name == "scenes.myTraining") return BackRule::ignored;
    if (name == "scenes.razminka") return BackRule::leavesForHome;
    return BackRule::byDefault;
}

struct BackKey : ::testing::Test {
    AppHarness h;
    bool ownPopupOpen = false;
    void enter(const std::string& name) {
        if (!h.runtime().scenes().hasScene(name)) standInFor(name);
        go(name);
    }
    // The stand-in takes the place of a real screen of that name: the key rule is under test.
    void enterStandIn(const std::string& name) {
        standInFor(name);
        go(name);
    }
    void standInFor(const std::string& name) {
        h.runtime().scenes().registerScene(name, [this, name] {
            return std::make_unique<StandIn>(h.ctx(), ownPopupOpen, ruleOf(name));
        });
    }
    void go(const std::string& name) {
        while (h.ctx().askPopup->isOnScreen()) h.ctx().askPopup->destroy();
        h.ctx().gotoScene(name);
        h.advance(32);
        ASSERT_EQ(h.sceneName(), name);
    }
    void registerHome() {
        if (!h.runtime().scenes().hasScene("scenetemplate"))
            h.runtime().scenes().registerScene("scenetemplate",
                                               [this] {
                                                   return std::make_unique<StandIn>(h.ctx(), ownPopupOpen,
                                                                                    BackRule::byDefault);
                                               });
    }
    void back() {
        h.keyPress("back");
        h.advance(400);
    }
};

}  // namespace

TEST_F(BackKey, OtherScreensGoHomeAndCloseTheirOwnPopupFirst) {
    registerHome();
    enterStandIn("scenes.sets");
    ownPopupOpen = true;
    back();
    EXPECT_FALSE(ownPopupOpen);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(BackKey, WhileAQuestionIsShownOtherScreensStay) {
    registerHome();
    enter("scenes.notifications");
    h.ctx().askPopup->show("Really?");
    h.advance(16);
    back();
    EXPECT_EQ(h.sceneName(), "scenes.notifications");
    EXPECT_TRUE(h.ctx().askPopup->isOnScreen());
}

TEST_F(BackKey, TrainingScreensAndRunningCountdownsIgnoreIt) {
    registerHome();
    // The training screen itself is tested with its own scenarios.
    for (const std::string name : {"scenes.myTraining"}) {
        enterStandIn(name);
        back();
        EXPECT_EQ(h.sceneName(), name);
    }
    enter("scenes.statistics");
    app::Countdown rest(h.ctx());
    rest.start(h.runtime().stage(), {.seconds = 60});
    back();
    EXPECT_EQ(h.sceneName(), "scenes.statistics");
    rest.cancel();
    back();
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(BackKey, ProgramViewReturnsToThePreviousScene) {
    enter("scenes.firsttest");
    enter("scenes.viewprogram");
    back();
    EXPECT_EQ(h.sceneName(), "scenes.firsttest");
}

TEST_F(BackKey, WarmUpClosesItsPopupAndGoesHome) {
    registerHome();
    // The stand-in in place of the real warm-up, whose own tests show its popup.
    h.runtime().scenes().registerScene("scenes.razminka", [this] {
        return std::make_unique<StandIn>(h.ctx(), ownPopupOpen, ruleOf("scenes.razminka"));
    });
    enter("scenes.razminka");
    ownPopupOpen = true;
    back();
    EXPECT_FALSE(ownPopupOpen);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(BackKey, OnTheHomeScreenItClosesTheQuestionThenOpensTheExitPrompt) {
    registerHome();
    enter("scenetemplate");
    h.ctx().askPopup->show("First question");
    h.ctx().askPopup->show("Queued question");
    h.advance(16);
    back();
    EXPECT_TRUE(h.shows("Queued question"));  // the queued one follows
    EXPECT_EQ(h.alert().history.size(), 0u);
    back();
    EXPECT_FALSE(h.ctx().askPopup->isOnScreen());
    EXPECT_EQ(h.alert().history.size(), 0u);
    back();
    ASSERT_EQ(h.alert().history.size(), 1u);
    EXPECT_EQ(h.alert().history[0].title, h.ctx().str("thanks"));
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(BackKey, IsConsumedInBothPhasesAndWorksAsDeleteBack) {
    registerHome();
    enter("scenes.rules");
    EXPECT_TRUE(h.keyDown("deleteBack"));
    EXPECT_EQ(h.sceneName(), "scenes.rules");  // counts on release
    EXPECT_TRUE(h.keyUp("deleteBack"));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}
