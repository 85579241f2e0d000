#include <gtest/gtest.h>

#include "support/StandInScenes.h"
#include "app/data/constants.h"
#include "support/AppHarness.h"

using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

AppHarnessOptions guideSeen() {
    // The settings are stored as text, so the flag is the string "true".
    AppHarnessOptions o;
    o.seed = [](app::Store& s) {
        s.insert(app::Table::settings, "language", "ENG");
        s.insert(app::Table::settings, "firstView", "true");  // no first-launch guide over the chooser
    };
    return o;
}

struct Chooser : ::testing::Test {
    AppHarness h{guideSeen()};
    // Members are built in the order they are declared, so h has to stay above this one.
    StandInScenes elsewhere{h, {"scenetemplate", "scenes.razminka"}};

    std::string str(const std::string& key) { return h.ctx().str(key); }
    std::string title(int program) { return str("program" + std::to_string(program)); }
    // Without an argument the scene gets an empty object, the plain visit that carries no
    // isChange.
    void enter(nlohmann::json params = nlohmann::json::object()) {
        elsewhere.enter("scenes.firsttest", std::move(params));
        h.advance(100);
    }
    // Scrolls the list until the row's title lies wholly on screen below the header.
    std::optional<testing_support::ShownText> reveal(int program) {
        const float listTop = h.ctx().headerH, bottom = h.ctx().H;
        // Each attempt drags upwards by 30 % of the height, on a 1280 px screen from 1024 to 640,
        // then waits 1.5 s for the list to settle so that the returned bounds stay valid for a
        // tap. It moves only further down the list, so several rows must be asked for in ascending
        // order. After twenty attempts the result is nullopt.
        for (int attempt = 0; attempt < 20; ++attempt) {
            auto shown = h.findText(title(program));
            if (shown && shown->bounds.yMin >= listTop && shown->bounds.yMax <= bottom) return shown;
            const float x = h.ctx().centerX, from = bottom * 0.8f, to = bottom * 0.5f;
            h.drag(x, from, x, to, 300);
            h.advance(1500);
        }
        return std::nullopt;
    }
    void pick(int program) {
        auto row = reveal(program);
        ASSERT_TRUE(row) << program;
        // Taps just inside the title's left edge, which works for titles of any length.
        h.tapAt(row->bounds.xMin + 4, (row->bounds.yMin + row->bounds.yMax) / 2);
        h.advance(300);
    }
    // Takes the shown program on from day 1 and tells where that led.
    std::string confirmStart() {
        // Neither result is checked here; if a step does not take effect, the scene name returned
        // at the end tells the caller.
        h.tapImage("images/playn.png");
        h.answerPopup(str("yes"));
        h.advance(300);
        return h.sceneName();
    }
};

}  // namespace

TEST_F(Chooser, ShowsLoadingUntilTheListIsBuilt) {
    while (h.ctx().askPopup->isOnScreen()) h.ctx().askPopup->destroy();
    // Goes to the scene directly with a 200 ms slide, so the test can stop at 150 ms while it is
    // still moving. At 450 ms the list has replaced the loading text.
    h.ctx().gotoScene("scenes.firsttest", engine::SceneEffect::slideLeft, 200);
    // Nearly in place, still sliding.
    h.advance(150);
    EXPECT_TRUE(h.shows("Loading..."));
    EXPECT_FALSE(h.shows(title(1)));
    h.advance(300);
    EXPECT_FALSE(h.shows("Loading..."));
    EXPECT_TRUE(h.shows(title(1)));
    EXPECT_TRUE(h.shows(str("chooseProgram")));
}

TEST_F(Chooser, EveryRowShowsItsTitleDescriptionAndLevelIcon) {
    const std::vector<std::pair<int, std::string>> icons{
        {1, "1-01"},  {2, "1-01"},  {3, "1-02"},  {4, "1-02"},  {5, "1-03"},  {6, "1-03"},  {7, "1-03"},
        {8, "1-04"},  {9, "1-04"},  {10, "1-05"}, {11, "1-05"}, {12, "1-06"}, {13, "1-06"}, {14, "1-06"},
        {15, "1-06"}, {16, "1-06"}, {17, "1-06"}, {18, "1-06"}, {19, "1-06"}, {20, "1-06"}};
    enter();
    // Runs from 1 to 20, as the forward-only scrolling of reveal requires.
    for (const auto& [program, icon] : icons) {
        auto shown = reveal(program);
        ASSERT_TRUE(shown) << program;
        const float rowMiddle = (shown->bounds.yMin + shown->bounds.yMax) / 2;
        // The description sits just under the title, the icon left of both.
        auto description = h.findText(str(std::string(app::Constants::descriptionKey(program))));
        ASSERT_TRUE(description) << program;
        // Compared with the title's middle, not its lower edge, so the two text boxes may overlap
        // slightly.
        EXPECT_GT(description->bounds.yMin, rowMiddle) << program;
        EXPECT_LT(description->bounds.yMin - shown->bounds.yMax, 12 * h.ctx().dp) << program;
        // The icon is recognised by position: it must span the title's middle height and end left
        // of the title. Icons of other rows fail the first condition, and an empty result means
        // that none was found.
        std::string found;
        for (const auto& image : h.visibleImages())
            if (image.path.rfind("images/1-0", 0) == 0 && image.bounds.yMin < rowMiddle && image.bounds.yMax > rowMiddle &&
                image.bounds.xMax <= shown->bounds.xMin)
                found = image.path;
        EXPECT_EQ(found, "images/" + icon + ".png") << program;
    }
}

TEST_F(Chooser, ARowOpensTheProgramViewOfItsProgram) {
    for (int program : {13, 20}) {
        enter();
        pick(program);
        EXPECT_EQ(h.sceneName(), "scenes.viewprogram") << program;
        EXPECT_TRUE(h.shows(title(program))) << program;
        // Confirming stores the program the row stood for.
        EXPECT_EQ(confirmStart(), "scenes.razminka");
        // The stored number shows that the tap reached the intended row after scrolling, not a
        // neighbour.
        EXPECT_EQ(h.statistic("currentProgram"), std::to_string(program));
    }
}

TEST_F(Chooser, PassesOnWhetherTheUserIsChangingProgram) {
    // From a test: a confirmation returns home rather than starting the warm-up.
    enter({{"isChange", true}});
    pick(4);
    EXPECT_EQ(confirmStart(), "scenetemplate");

    // Back from the program view keeps the flag for the next pick.
    enter({{"isChange", true}});
    pick(6);
    // This time the flag is not passed again: only the return from the program view can bring it
    // back to the chooser.
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    h.advance(300);
    ASSERT_EQ(h.sceneName(), "scenes.firsttest");
    h.advance(100);
    pick(7);
    EXPECT_EQ(confirmStart(), "scenetemplate");

    // From the home screen after all that: no change, whatever the earlier visit carried.
    enter();
    pick(8);
    EXPECT_EQ(confirmStart(), "scenes.razminka");
    // The warm-up is entered without any parameters, so no trace of the change flag reaches it.
    EXPECT_TRUE(elsewhere.entries("scenes.razminka").back().empty());
}

TEST_F(Chooser, BackButtonAndBackKeyReturnHome) {
    enter();
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    // The chooser is entered again because the scene is already home, and the check of the key
    // would otherwise pass without it doing anything.
    enter();
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}
