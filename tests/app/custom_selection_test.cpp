#include <gtest/gtest.h>

#include "app/data/store.h"
#include "customFixture.h"

using namespace custom_support;
using app::Table;

namespace {

struct CustomSelection : CustomScreens {
    explicit CustomSelection(AppHarnessOptions options = quietApp()) : CustomScreens(std::move(options)) {}

    testing_support::StandInScenes elsewhere{h, {"scenes.setTraining", "scenetemplate"}};

    void enter() { elsewhere.enter("scenes.sets"); }
    bool tapStart() { return h.tapImage("images/playn.png"); }
    // The first switch image found is the box for all exercises; the boxes of the rows come after
    // it.
    bool tapCheckAll() { return h.tapImage("images/switch.png", 0); }
    // The row is scrolled into view first, since a box off the screen cannot be tapped. Anything
    // but exactly one box on the row gives false, so a tap never goes to a doubtful target.
    bool tapTickBox(int n) {
        if (!bringIntoView(n)) return false;
        auto boxes = onRowOf(n, "images/switch.png");
        if (boxes.size() != 1) return false;
        h.tapAt((boxes[0].bounds.xMin + boxes[0].bounds.xMax) / 2, (boxes[0].bounds.yMin + boxes[0].bounds.yMax) / 2);
        return true;
    }
    // An empty result means that the row or its box was not found, which keeps a missing row from
    // passing as an unticked one.
    std::optional<bool> ticked(int n) {
        if (!bringIntoView(n)) return std::nullopt;
        auto boxes = onRowOf(n, "images/switch.png");
        if (boxes.size() != 1) return std::nullopt;
        // Frame 2 of the switch picture is the ticked one.
        return frameOf(boxes[0]) == 2;
    }
    // Empty unless the last scene visited was the setup screen, so a start that was refused is not
    // mistaken for an empty selection.
    std::optional<nlohmann::json> passed() {
        auto last = elsewhere.last();
        if (!last || last->scene != "scenes.setTraining") return std::nullopt;
        return last->params["selectedEx"];
    }
    static nlohmann::json allTwelve() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; }
    // Builds the form the file has: twelve strings, "true" or "false", with exercise n at index n
    // - 1. texts({3, 11}) has "true" at indexes 2 and 10.
    static nlohmann::json texts(std::initializer_list<int> tickedOnes) {
        nlohmann::json out = nlohmann::json::array();
        for (int n = 1; n <= 12; ++n)
            out.push_back(std::find(tickedOnes.begin(), tickedOnes.end(), n) != tickedOnes.end() ? "true" : "false");
        return out;
    }
};

AppHarnessOptions remembering() {
    return quietApp([](app::Store& s) { s.insert(Table::trainingSettings, "remember", "true"); });
}

struct CustomSelectionRemembering : CustomSelection {
    CustomSelectionRemembering() : CustomSelection(remembering()) {}
};

}  // namespace

TEST_F(CustomSelection, FirstUseTicksEveryExerciseAndStartPassesAllTwelve) {
    enter();
    EXPECT_TRUE(h.shows(str("excercize")));
    EXPECT_TRUE(h.shows(str("checkAll")));
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(ticked(n), true) << n;
    ASSERT_TRUE(tapStart());
    h.advance(300);
    EXPECT_EQ(passed(), allTwelve());
    EXPECT_EQ(readFile("myTraining.json"), texts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(CustomSelection, NothingTickedShowsTheWarningAndWritesNothing) {
    enter();
    // Everything is ticked on first use, so one tap on this box clears all the rows.
    ASSERT_TRUE(tapCheckAll());
    for (int n : {1, 7, 12}) EXPECT_EQ(ticked(n), false) << n;
    ASSERT_TRUE(tapStart());
    h.advance(300);
    ASSERT_NE(h.alert().current(), nullptr);
    EXPECT_EQ(h.alert().current()->title, str("warning"));
    EXPECT_EQ(h.alert().current()->message, str("excercize"));
    // The warning has to come before anything is saved, or an empty selection would greet the user
    // at the next run.
    EXPECT_FALSE(std::filesystem::exists(file("myTraining.json")));
    EXPECT_EQ(h.sceneName(), "scenes.sets");
    EXPECT_TRUE(elsewhere.visits().empty());
}

TEST_F(CustomSelection, TickedExercisesArePassedInOrderAndWrittenToTheFile) {
    enter();
    ASSERT_TRUE(tapCheckAll());
    // 11 is ticked before 3 on purpose: the numbers must be passed in the list's order, not in the
    // order of the taps.
    ASSERT_TRUE(tapTickBox(11));
    ASSERT_TRUE(tapTickBox(3));
    ASSERT_TRUE(tapStart());
    h.advance(300);
    EXPECT_EQ(passed(), nlohmann::json({3, 11}));
    EXPECT_EQ(readFile("myTraining.json"), texts({3, 11}));
}

TEST_F(CustomSelection, RepeatedTapsPassEachTickedExerciseOnce) {
    enter();
    // Exercise 5 starts ticked, so three taps leave it out, while the four on exercise 2 bring it
    // back to where it began. Neither may appear twice in what is passed.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tapTickBox(5));  // off, on, off
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(tapTickBox(2));  // back on
    ASSERT_TRUE(tapStart());
    h.advance(300);
    EXPECT_EQ(passed(), nlohmann::json({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(CustomSelection, TheSelectionStaysForTheRunAndTheCheckAllBoxShowsTickedAgain) {
    enter();
    ASSERT_TRUE(tapCheckAll());
    ASSERT_TRUE(tapTickBox(4));
    // The app keeps running while the list is left and entered again, and no file exists yet, so
    // the choice must come from memory.
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    h.advance(300);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    enter();
    auto checkAll = h.visibleImages();
    // The first switch image is the box for all. It shows ticked again although only exercise 4
    // is, so it does not reflect the state of the rows.
    EXPECT_EQ(frameOf(*std::find_if(checkAll.begin(), checkAll.end(),
                                     [](auto& i) { return i.path == "images/switch.png"; })),
              2);
    EXPECT_EQ(ticked(4), true);
    EXPECT_EQ(ticked(5), false);
    EXPECT_FALSE(std::filesystem::exists(file("myTraining.json")));  // nothing started yet
}

TEST_F(CustomSelection, TheFileOfAnEarlierRunIsReadAndMissingChoicesAreTicked) {
    // Three entries for twelve exercises: the first three follow the file, and 4 to 12 have no
    // entry and count as ticked.
    writeFile("myTraining.json", R"(["false","true","false"])");
    enter();
    EXPECT_EQ(ticked(1), false);
    EXPECT_EQ(ticked(2), true);
    EXPECT_EQ(ticked(3), false);
    EXPECT_EQ(ticked(9), true);
    ASSERT_TRUE(tapStart());
    h.advance(300);
    EXPECT_EQ(passed(), nlohmann::json({2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(CustomSelectionRemembering, ARememberedWorkoutTicksEveryExerciseWheneverTheListIsDrawn) {
    // The file ticks exercise 6 alone, so ticks on 1 and 12 show that the remembered workout
    // outweighs it.
    writeFile("myTraining.json", texts({6}).dump());
    enter();
    for (int n : {1, 6, 12}) EXPECT_EQ(ticked(n), true) << n;
    // Without the remembered workout this tap would clear all the rows.
    ASSERT_TRUE(tapCheckAll());  // the list is drawn again, all ticked
    EXPECT_EQ(ticked(3), true);
    ASSERT_TRUE(tapTickBox(3));  // a single box still changes
    ASSERT_TRUE(tapStart());
    h.advance(300);
    EXPECT_EQ(passed(), nlohmann::json({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(CustomSelection, ARowTapShowsTheExerciseWithItsAnimation) {
    enter();
    ASSERT_TRUE(h.tapText(title(2)));
    h.advance(100);
    EXPECT_TRUE(h.shows(str("close")));
    EXPECT_TRUE(h.showsImage("images/pushups/2.png"));
    // One match means that the description is shown once, not by two popups on top of each other.
    EXPECT_EQ(h.textsContaining(str("exText2").substr(0, 20)).size(), 1u);
    // A second tap on the rows under the popup opens nothing more.
    ASSERT_TRUE(h.tapText(str("close")));
    h.advance(100);
    EXPECT_FALSE(h.showsImage("images/pushups/2.png"));
    EXPECT_FALSE(h.popupShown());
    EXPECT_EQ(ticked(2), true);  // the row tap did not change the choice
}

TEST_F(CustomSelection, ThePopupPlaysEachAnimationWithItsFramesAndPassTime) {
    struct Case {
        int exercise, frames, passMs;
    };
    // The pass time does not follow from the number of frames: 12 and 9 frames both take 1000 ms,
    // while 16 frames take 1600 ms.
    for (auto [n, frames, passMs] : {Case{8, 12, 1000}, Case{9, 16, 1600}, Case{12, 9, 1000}}) {
        enter();
        ASSERT_TRUE(bringIntoView(n)) << n;
        ASSERT_TRUE(h.tapText(title(n))) << n;
        h.advance(16);
        const std::string sheet = "images/pushups/" + std::to_string(n) + ".png";
        const engine::Sprite* sprite = nullptr;
        for (auto& img : h.visibleImages())
            if (img.path == sheet) sprite = static_cast<const engine::Sprite*>(img.object);
        ASSERT_NE(sprite, nullptr) << n;
        // Watch two passes frame by frame: every frame is shown, none past the last,
        // and the first frame comes back once per pass.
        std::set<int> seen;
        std::vector<int64_t> passStarts;
        // The image list hands out a const object, and the cast is there to call currentFrame on
        // it.
        int previous = const_cast<engine::Sprite*>(sprite)->currentFrame();
        // Steps of 4 ms are far shorter than a frame, which lasts 83 ms at the least (1000 / 12),
        // so none is missed. The extra 100 ms leave room for the second return to frame 1.
        for (int t = 0; t < 2 * passMs + 100; t += 4) {
            h.advance(4);
            const int frame = const_cast<engine::Sprite*>(sprite)->currentFrame();
            seen.insert(frame);
            // Only a change to frame 1 counts as a start, so the frame shown when the watch begins
            // is not recorded unless it comes round again.
            if (frame == 1 && previous != 1) passStarts.push_back(h.runtime().timeMs());
            previous = frame;
        }
        EXPECT_EQ(int(seen.size()), frames) << n;
        EXPECT_EQ(*seen.rbegin(), frames) << n;
        ASSERT_GE(passStarts.size(), 2u) << n;
        // Each start is noticed up to one step late, so the distance between two of them may be
        // off by a few milliseconds; 8 ms are two steps.
        EXPECT_NEAR(double(passStarts[1] - passStarts[0]), passMs, 8) << n;
        ASSERT_TRUE(h.tapText(str("close")));
    }
}

TEST_F(CustomSelection, AnAnimationThatCrowdsTheTextOrIsTooWideIsDrawnSmaller) {
    enter();
    // Exercise 4's frames are wider than the popup's panel.
    ASSERT_TRUE(h.tapText(title(4)));
    h.advance(16);
    EXPECT_TRUE(h.log().contains("TOO LARGE!! 22"));
    auto images = h.visibleImages();
    auto sheet = std::find_if(images.begin(), images.end(), [](auto& i) { return i.path == "images/pushups/4.png"; });
    ASSERT_NE(sheet, images.end());
    // The width is rounded down before it is reduced: with a dp of 2 it would be 668 * 0.8, about
    // 534.
    EXPECT_NEAR(sheet->bounds.xMax - sheet->bounds.xMin, std::floor(334 * dp()) * 0.8f, 1);
    ASSERT_TRUE(h.tapText(str("close")));
    // The line from exercise 4 must go first, or the search after exercise 1 would find it again.
    h.log().clear();
    ASSERT_TRUE(h.tapText(title(1)));
    h.advance(16);
    EXPECT_FALSE(h.log().contains("TOO LARGE"));
}

TEST_F(CustomSelection, TheBackKeyClosesThePopupAndGoesHome) {
    enter();
    ASSERT_TRUE(h.tapText(title(1)));
    // A single press does both: the popup closes and the list is left for the home screen.
    h.keyPress("back");
    h.advance(400);
    EXPECT_FALSE(h.showsImage("images/pushups/1.png"));
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}
