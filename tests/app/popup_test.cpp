/*
 * Checks the app's one shared asking popup: which request is on screen, what its listeners
 * receive, how its size follows the text, and how it shields the scene below. Requests go in
 * through show, taps reach the buttons through the harness, and answers come back as a PopupAnswer
 * whose index counts buttons from 1. The popup belongs to the app context rather than to a scene,
 * so its state carries over from whatever start-up asked, and the fixture clears it before a test
 * begins.
 */
#include <gtest/gtest.h>

#include "app/utils/askingPopup.h"
#include "engine/display/Rect.h"
#include "support/AppHarness.h"

using testing_support::AppHarness;
using app::PopupAnswer;

namespace {

struct Popup : ::testing::Test {
    AppHarness h;
    app::AskingPopup& popup() { return *h.ctx().askPopup; }
    float dp() { return h.ctx().dp; }
    // Recognises the popup by its background picture and gives null while that is not visible. The
    // pointer goes into the live display tree, so ask again after a popup has been replaced.
    const engine::Image* panel() {
        for (const auto& i : h.visibleImages())
            if (i.path == "images/cloudbg.png") return static_cast<const engine::Image*>(i.object);
        return nullptr;
    }
    void SetUp() override {
        // Start from a quiet screen whatever the first scene asked.
        while (popup().isOnScreen()) popup().destroy();
        h.advance(16);
    }
};

}  // namespace

TEST_F(Popup, ThreeRequestsShowTheFirstThenTheThird) {
    // At most one request waits behind the shown one: the third takes the second's place, and the
    // second's listener is not called.
    std::vector<std::string> answered;
    popup().show("first", {"A"}, [&](const PopupAnswer& a) { answered.push_back("first" + std::to_string(a.index)); });
    popup().show("second", {"B"}, [&](const PopupAnswer&) { answered.push_back("second"); });
    popup().show("third", {"C", "D"}, [&](const PopupAnswer& a) { answered.push_back("third" + std::to_string(a.index)); });
    h.advance(16);
    EXPECT_TRUE(h.shows("first"));
    EXPECT_FALSE(h.shows("third"));
    ASSERT_TRUE(h.tapText("A"));
    EXPECT_TRUE(h.shows("third"));
    ASSERT_TRUE(h.tapText("D"));
    EXPECT_FALSE(popup().isOnScreen());
    EXPECT_EQ(answered, (std::vector<std::string>{"first1", "third2"}));
}

TEST_F(Popup, AQuestionAskedByAListenerFollowsTheAnsweredOne) {
    bool secondAnswered = false;
    // The listener asks its own question while the first is being answered, so the answered popup
    // must be out of the way without taking the new one with it.
    popup().show("Delete?", {"yes"}, [&](const PopupAnswer&) {
        popup().show("Deleted", {}, [&](const PopupAnswer& a) { secondAnswered = a.index == 1; });
    });
    h.advance(16);
    ASSERT_TRUE(h.tapText("yes"));
    EXPECT_TRUE(h.shows("Deleted"));
    ASSERT_TRUE(h.tapText(h.ctx().str("ok")));  // no labels: one button, the text of `ok`
    EXPECT_TRUE(secondAnswered);
}

TEST_F(Popup, TypeAndPanelFollowTheTextLengthInBytes) {
    struct Case {
        std::string text;
        float typeDp, panelDp;
    };
    // The two limits are separate: at 120 bytes the type drops from 18 to 14 dp, and at 130 bytes
    // the panel grows from 240 to 352 dp.
    const std::vector<Case> cases{{std::string(119, 'a'), 18, 240},
                                  {std::string(120, 'a'), 14, 240},
                                  {std::string(129, 'a'), 14, 240},
                                  {std::string(130, 'a'), 14, 352}};
    for (const auto& c : cases) {
        popup().show(c.text);
        h.advance(16);
        auto shown = h.findText(c.text);
        ASSERT_TRUE(shown) << c.text.size();
        EXPECT_FLOAT_EQ(shown->object->style().size, c.typeDp * dp()) << c.text.size();
        ASSERT_TRUE(panel());
        EXPECT_FLOAT_EQ(panel()->height, c.panelDp * dp()) << c.text.size();
        // Without this the next text would wait behind the current one instead of being shown.
        popup().destroy();
        h.advance(16);
    }
    // Cyrillic letters count two bytes each: 65 letters are 130 bytes.
    std::string cyrillic;
    for (int i = 0; i < 65; ++i) cyrillic += "ж";
    popup().show(cyrillic);
    h.advance(16);
    ASSERT_TRUE(panel());
    EXPECT_FLOAT_EQ(panel()->height, 352 * dp());
}

TEST_F(Popup, TwoButtonsSendTheirIndexesLeftToRight) {
    int index = 0;
    popup().show("Sure?", {"Left", "Right"}, [&](const PopupAnswer& a) { index = a.index; });
    h.advance(16);
    auto left = h.findText("Left"), right = h.findText("Right");
    ASSERT_TRUE(left && right);
    EXPECT_LT(left->bounds.xMax, right->bounds.xMin);
    // The left button is centred 65 + 56 = 121 dp from the screen's left edge, give or take 2
    // pixels.
    EXPECT_NEAR((left->bounds.xMin + left->bounds.xMax) / 2, 65 * dp() + 56 * dp(), 2);
    h.tapText("Right");
    EXPECT_EQ(index, 2);
}

TEST_F(Popup, NothingBeneathReactsWhileShownAndItSurvivesSceneChanges) {
    int taps = 0;
    // A rectangle over the whole scene layer would catch any tap the popup let through.
    auto& beneath = h.runtime().stage().sceneLayer().add<engine::Rect>(h.ctx().W, h.ctx().H);
    beneath.setAnchor(0, 0);
    beneath.onTap = [&] { ++taps; };
    popup().show("Hello", {"OK!"});
    h.advance(16);
    h.tapAt(10, 10);
    EXPECT_EQ(taps, 0);
    // Going to the scene already shown is enough of a change; the fallback name serves when no
    // scene is open yet.
    h.ctx().gotoScene(h.sceneName().empty() ? "scenetemplate" : h.sceneName());
    h.advance(400);
    EXPECT_TRUE(h.shows("Hello"));
    h.tapText("OK!");
    EXPECT_FALSE(popup().isOnScreen());
    EXPECT_EQ(taps, 0);
}

TEST_F(Popup, MissingTextAndDestroyWithoutPopupAreLogged) {
    // A missing text is refused with a log entry, whereas the empty string further down counts as
    // a text.
    popup().show(std::nullopt);
    h.advance(16);
    EXPECT_FALSE(popup().isOnScreen());
    EXPECT_TRUE(h.log().contains("ERROR! Text wasn't found"));
    EXPECT_FALSE(popup().destroy());
    EXPECT_TRUE(h.log().contains("ERROR! Couldn't destroy popup cause it doesn't exist"));
    popup().show("");  // empty text still shows
    h.advance(16);
    EXPECT_TRUE(popup().isOnScreen());
    EXPECT_TRUE(popup().destroy());
}
