#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>

#include "app/data/data.h"
#include "app/utils/askingPopup.h"
#include "support/AppHarness.h"
#include "support/StandInScenes.h"

using app::Table;
using platform::ProximityState;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

constexpr const char* kDing = "sounds/ding1.mp3";
constexpr const char* kChord = "sounds/Chord.mp3";

// The defaults select a day of 6 6 5 5 6 repetitions, 28 in all, with rests of 90 s. Tests that
// call start() with no seed count on these figures and on the stored total of 100.
struct Seed {
    int program = 2;
    int day = 2;
    int64_t total = 100;
    std::map<std::string, std::string> settings;  // rows of the settings table
    bool hasSensor = true;
    int widthPx = 720, heightPx = 1280;
};

AppHarnessOptions seeded(const Seed& seed) {
    AppHarnessOptions o;
    o.configure = [seed](fakes::FakePlatformHandles& f) {
        f.proximity->hasSensor = seed.hasSensor;
        f.device->widthPx = seed.widthPx;
        f.device->heightPx = seed.heightPx;
    };
    // Both functions hold a copy of the seed, as they run when the harness is built, after this
    // call has returned.
    o.seed = [seed](app::Store& s) {
        s.insert(Table::settings, "language", "ENG");
        s.insert(Table::settings, "firstView", "true");
        s.insert(Table::settings, "gameserv", "false");
        for (const auto& [key, value] : seed.settings) s.insert(Table::settings, key, value);
        s.insert(Table::statistic, "programChange", "0");
        s.insert(Table::statistic, "total", std::to_string(seed.total));
        s.insert(Table::statistic, "currentProgram", std::to_string(seed.program));
        s.insert(Table::statistic, "currentDay", std::to_string(seed.day));
        s.insert(Table::statistic, "currentLevel", "0");
    };
    return o;
}

struct Shown {
    std::string text;
    engine::Color color;
};

// A training as the user sees it: entered from a stand-in home screen.
struct Training : ::testing::Test {
    std::unique_ptr<AppHarness> app;
    std::unique_ptr<StandInScenes> elsewhere;

    // The home screen of start-up has run; `beforeEntering` may change the store behind it.
    AppHarness& start(Seed seed = {}, const std::function<void()>& beforeEntering = {}) {
        app = std::make_unique<AppHarness>(seeded(seed));
        elsewhere = std::make_unique<StandInScenes>(*app, std::vector<std::string>{"scenetemplate"});
        if (beforeEntering) beforeEntering();
        elsewhere->enter("scenes.training");
        app->advance(300);
        return *app;
    }
    AppHarness& h() { return *app; }
    std::string str(const std::string& key) { return h().ctx().str(key); }

    std::optional<engine::Bounds> circle() {
        for (const auto& i : h().visibleImages())
            if (i.path == "images/circle.png") return i.bounds;
        return std::nullopt;
    }
    // The number inside the set button.
    std::string setNumber() {
        auto c = circle();
        if (!c) return "";
        for (const auto& t : h().visibleTexts()) {
            const float cx = (t.bounds.xMin + t.bounds.xMax) / 2, cy = (t.bounds.yMin + t.bounds.yMax) / 2;
            // The whole text must be digits, so a label with a number in it is passed over.
            if (cx > c->xMin && cx < c->xMax && cy > c->yMin && cy < c->yMax && std::regex_match(t.text, std::regex("\\d+")))
                return t.text;
        }
        return "";
    }
    // Numbers standing in the band [y0, y1), left to right, with their colours.
    std::vector<Shown> numbersBetween(float y0, float y1) {
        std::vector<std::pair<float, Shown>> found;
        for (const auto& t : h().visibleTexts()) {
            const float cy = (t.bounds.yMin + t.bounds.yMax) / 2;
            if (cy >= y0 && cy < y1 && std::regex_match(t.text, std::regex("\\d+")))
                found.push_back({t.bounds.xMin, {t.text, t.object->style().color}});
        }
        std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<Shown> out;
        for (auto& f : found) out.push_back(f.second);
        return out;
    }
    std::vector<std::string> texts(const std::vector<Shown>& row) {
        std::vector<std::string> out;
        for (const auto& s : row) out.push_back(s.text);
        return out;
    }
    // The row of sets during a set: the numbers in the 40 dp right below the header.
    std::vector<Shown> bandRow() {
        const auto& c = h().ctx();
        return numbersBetween(c.headerH, c.headerH + 40 * c.dp);
    }
    // The row of sets during a rest: the numbers in the lowest 52 dp. With a dp of 2 and a height
    // of 1280 that is everything centred from 1176 down.
    std::vector<Shown> restStrip() {
        const auto& c = h().ctx();
        return numbersBetween(c.H - 52 * c.dp, c.H);
    }
    bool resting() { return h().shows(str("advTitle")); }
    // Takes the first text that is exactly two digits, a colon and two digits, or gives an empty
    // string when no countdown is visible.
    std::string countdown() {
        for (const auto& t : h().visibleTexts())
            if (std::regex_match(t.text, std::regex("\\d\\d:\\d\\d"))) return t.text;
        return "";
    }
    // Returns void because ASSERT_TRUE needs it. A failed tap leaves only this helper, and the
    // calling test goes on to its next line.
    void finishSet() {
        ASSERT_TRUE(h().tapImage("images/circle.png"));
        h().advance(300);
    }
    void skipRest() {
        ASSERT_TRUE(h().tapText(str("stop")));
        h().advance(300);
    }
    int played(const std::string& sound) {
        const auto& p = h().fake().audio->played;
        return int(std::count(p.begin(), p.end(), sound));
    }
};

}  // namespace

TEST_F(Training, RestCountdownTicksAddsAndEndsWithTheChord) {
    start();  // program 2 day 2: 6 6 5 5 6, rest 90 s
    finishSet();
    ASSERT_TRUE(resting());
    // The 300 ms spent in finishSet() are less than a full second, so the display still stands at
    // the full 90 s.
    EXPECT_EQ(countdown(), "01:30");
    EXPECT_TRUE(h().ctx().TIMER_IS_ACTIVE());
    h().advance(1000);
    EXPECT_EQ(countdown(), "01:29");
    // 40 s of the 90 have now passed, which leaves 50.
    h().advance(39'000);
    ASSERT_EQ(countdown(), "00:50");
    // Two presses add up: 50 + 60 = 110 s, shown as 01:50.
    ASSERT_TRUE(h().tapText(str("add30sek")));
    ASSERT_TRUE(h().tapText(str("add30sek")));
    EXPECT_EQ(countdown(), "01:50");
    // Runs out exactly the 110 s left, so the chord, the vibration and the cleared timer flag are
    // due here; the panel gets another 300 ms to go.
    h().advance(110'000);
    EXPECT_EQ(played(kChord), 1);
    EXPECT_EQ(h().fake().vibration->count, 1);
    EXPECT_FALSE(h().ctx().TIMER_IS_ACTIVE());
    h().advance(300);
    EXPECT_FALSE(resting());
    EXPECT_EQ(setNumber(), "6");
}

TEST_F(Training, SuspendDuringARestTakesTheTimeAwayOff) {
    struct Case {
        int away;
        bool ends;
    };
    // With 30 s left, 40 s away ends the rest on return, with its chord and vibration, while 10 s
    // away leaves 20 s and no sound.
    for (const Case c : {Case{40, true}, Case{10, false}}) {
        start();
        finishSet();
        h().advance(60'000);
        ASSERT_EQ(countdown(), "00:30");
        h().suspendFor(c.away);
        if (c.ends) {
            EXPECT_EQ(played(kChord), 1) << c.away;
            EXPECT_EQ(h().fake().vibration->count, 1) << c.away;
            h().advance(300);
            EXPECT_FALSE(resting()) << c.away;
            // Index 1 is the second set, now in the colour of the current one.
            EXPECT_EQ(texts(bandRow())[1], "6");
            EXPECT_EQ(bandRow()[1].color, engine::Color::rgb(0x212121));
        } else {
            EXPECT_EQ(countdown(), "00:20") << c.away;
            EXPECT_EQ(played(kChord), 0) << c.away;
        }
    }
}

TEST_F(Training, FiveSetsHaveFourRestsEachWithOneOfTheAdvice) {
    start();
    std::vector<std::string> advice;
    for (int i = 1; i <= 28; ++i) advice.push_back(str("adv" + std::to_string(i)));
    int rests = 0;
    for (int set = 1; set <= 5; ++set) {
        finishSet();
        // No rest follows the fifth set, so the loop must stop before skipRest(), whose tap would
        // find no button.
        if (!resting()) break;
        ++rests;
        int found = 0;
        for (const auto& a : advice) found += h().shows(a);
        // Exactly one of the 28 texts may be visible: 0 would mean a rest without advice, 2 a
        // mix-up.
        EXPECT_EQ(found, 1) << "rest " << rests;
        skipRest();
    }
    EXPECT_EQ(rests, 4);
    // In manual mode each finished set gives one ding, the last one included.
    EXPECT_EQ(played(kDing), 5);
}

TEST_F(Training, TheRowsColourDoneCurrentAndNextSets) {
    const engine::Color doneGreen = engine::Color::rgb(0x1B5E20), nearBlack = engine::Color::rgb(0x212121);
    const engine::Color white = engine::Color::rgb(0xFFFFFF), orange = engine::Color::rgb(0xFB8C00);
    start();
    finishSet();
    skipRest();
    finishSet();  // set 3 is about to begin
    const auto strip = restStrip();
    ASSERT_EQ(texts(strip), (std::vector<std::string>{"6", "6", "5", "5", "6"}));
    // The strip marks the coming set, index 2 after two finished sets, and keeps the finished ones
    // white.
    for (size_t i = 0; i < strip.size(); ++i) EXPECT_EQ(strip[i].color, i == 2 ? orange : white) << i;
    skipRest();
    const auto band = bandRow();
    ASSERT_EQ(band.size(), 5u);
    // The band, seen during the set, does tell finished sets apart: indexes 0 and 1 are green, 2
    // is dark and the rest are white.
    for (size_t i = 0; i < band.size(); ++i)
        EXPECT_EQ(band[i].color, i < 2 ? doneGreen : i == 2 ? nearBlack : white) << i;
}

TEST_F(Training, PlusAndMinusAdjustTheSetButNeverTheProgramTable) {
    start({.program = 1});  // 3 3 2 2 4, planned 14
    // Program 1 opens with the beginners' hint, which is closed before the set is finished.
    ASSERT_TRUE(h().tapText(str("close")));
    finishSet();
    skipRest();
    // Raises the second set from 3 to 4, and with it the planned total from 14 to 15.
    ASSERT_TRUE(h().tapText(" +"));
    EXPECT_EQ(texts(bandRow()), (std::vector<std::string>{"3", "4", "2", "2", "4"}));
    EXPECT_EQ(setNumber(), "4");
    EXPECT_TRUE(h().shows(str("total") + "15"));
    // Four presses bring the set from 4 to 0 and the total from 15 to 11. The other two must
    // change neither.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(h().tapText("- "));
    EXPECT_EQ(setNumber(), "0");  // never below 0
    EXPECT_TRUE(h().shows(str("total") + "11"));
    // The day is looked up afresh to show that the adjustments went to the training's own numbers
    // and not to the shared table.
    EXPECT_EQ(app::programDay(1, 2)->sets, (std::vector<int>{3, 3, 2, 2, 4}));
}

TEST_F(Training, EndingOnTheFirstSetStoresNothingLaterAddsTheDoneSets) {
    struct Case {
        int setsDone;
        int64_t totalAfter;
    };
    // Two finished sets of 6 add 12 to the stored 100; leaving on the first set adds nothing.
    for (const Case c : {Case{0, 100}, Case{2, 112}}) {
        start();
        for (int i = 0; i < c.setsDone; ++i) {
            finishSet();
            // The result of this tap is ignored on purpose: what counts is that no question opens
            // during a rest.
            h().tapImage("images/nazad.png");  // disabled, and under the rest panel
            EXPECT_FALSE(h().popupShown());
            skipRest();
        }
        ASSERT_TRUE(h().tapImage("images/nazad.png"));
        ASSERT_TRUE(h().shows(str("endTrainingSure")));
        // Answering no must leave the training running and the button usable, so the question is
        // asked a second time.
        ASSERT_TRUE(h().answerPopup(str("no")));
        EXPECT_EQ(h().sceneName(), "scenes.training");
        ASSERT_TRUE(h().tapImage("images/nazad.png"));
        ASSERT_TRUE(h().answerPopup(str("yes")));
        h().advance(400);
        // On the first set the training leaves at once; later the not-completed ending takes over.
        EXPECT_EQ(h().sceneName(), c.setsDone == 0 ? "scenetemplate" : "scenes.training") << c.setsDone;
        EXPECT_EQ(h().textsContaining(str("notCompleteTraining")).size(), c.setsDone == 0 ? 0u : 1u) << c.setsDone;
        EXPECT_EQ(h().statistic("total"), std::to_string(c.totalAfter)) << c.setsDone;
    }
}

TEST_F(Training, TheLastSetAddsTheDayToTheTotalAndTheEndTakesOver) {
    start();
    // Only four sets are followed by a rest; the fifth is finished below without skipping one.
    for (int set = 1; set < 5; ++set) {
        finishSet();
        skipRest();
    }
    // Raises the last set from 6 to 7, so the stored sum also proves that adjustments are counted.
    ASSERT_TRUE(h().tapText(" +"));
    finishSet();
    h().advance(400);
    EXPECT_EQ(h().statistic("total"), "129");  // 100 + 6 6 5 5 7
    EXPECT_EQ(h().textsContaining(str("completeTrain")).size(), 1u);
    EXPECT_TRUE(h().shows("6 6 5 5 7"));
}

TEST_F(Training, BackKeyDoesNothingOnTheScreenNorInARest) {
    start();
    h().keyPress("back");
    h().advance(300);
    EXPECT_EQ(h().sceneName(), "scenes.training");
    EXPECT_FALSE(h().popupShown());
    // Tried again during a rest, where the key must neither close the panel nor leave the scene.
    finishSet();
    h().keyPress("back");
    h().advance(300);
    EXPECT_TRUE(resting());
    EXPECT_EQ(h().sceneName(), "scenes.training");
}

TEST_F(Training, StartCancelsRemindersAndKeepsTheScreenAwakeUntilItIsLeft) {
    start();
    EXPECT_FALSE(h().fake().device->screenSleepEnabled());
    const auto& events = h().fake().notifications->history;
    ASSERT_FALSE(events.empty());
    // Cancelling must be the last event, as a reminder planned after it would still go off during
    // the training.
    EXPECT_EQ(events.back().kind, fakes::FakeNotifications::Event::Kind::cancelledAll);
    ASSERT_TRUE(h().tapImage("images/nazad.png"));
    ASSERT_TRUE(h().answerPopup(str("yes")));
    h().advance(400);
    EXPECT_TRUE(h().fake().device->screenSleepEnabled());
}

TEST_F(Training, ADayOutsideTheTableLeadsHomeWithALogLine) {
    // As a restore could leave them: a program or a day the table does not have.
    for (auto [program, day] : {std::pair{"21", "1"}, std::pair{"1", "7"}, std::pair{"0", "0"}, std::pair{"3", "x"}}) {
        // Safe to call h() in here: start() has already put the new app in place when it runs this
        // function.
        start({}, [&] {
            h().store().update(Table::statistic, "currentProgram", program);
            h().store().update(Table::statistic, "currentDay", day);
        });
        h().advance(400);
        EXPECT_EQ(h().sceneName(), "scenetemplate") << program << "/" << day;
        EXPECT_TRUE(h().log().contains("training: no day")) << program << "/" << day;
    }
}

TEST_F(Training, BeginnersSeeTheHintOnceInProgramOne) {
    start({.program = 1});
    EXPECT_TRUE(h().shows(str("for_beginners")));
    EXPECT_TRUE(h().ctx().TIMER_IS_ACTIVE() == false);
    ASSERT_TRUE(h().tapText(str("close")));
    EXPECT_FALSE(h().shows(str("for_beginners")));
    // A new app on program 2, which must not show the hint even before anything is closed.
    start({.program = 2});
    EXPECT_FALSE(h().shows(str("for_beginners")));
}

// Auto mode: repetitions counted by the proximity sensor or by touches.
struct AutoTraining : Training {
    AppHarness& startAuto(std::map<std::string, std::string> settings = {}, bool hasSensor = true) {
        // emplace leaves an existing key alone, so a test that passes its own AutoMode keeps it.
        settings.emplace("AutoMode", "true");
        return start({.settings = settings, .hasSensor = hasSensor});
    }
    void report(ProximityState s) {
        h().fake().proximity->report(s);
        // About one frame, enough for the app to take in the report before the screen is read.
        h().advance(16);
    }
    // A touch in the middle of the screen, between the band and the plus and minus buttons.
    void touch() {
        const auto& c = h().ctx();
        h().tapAt(c.centerX, c.H * 0.4f);
        h().advance(16);
    }
};

TEST_F(AutoTraining, TheSensorCountsTheTargetDownWithADingEach) {
    startAuto();
    EXPECT_FALSE(h().shows(str("done_label")));
    EXPECT_TRUE(h().shows(str("auto_makeTrain")));
    ASSERT_TRUE(h().shows("End training"));
    ASSERT_EQ(setNumber(), "6");
    // A repetition counts when the sensor turns close; going far only makes it ready for the next.
    // Five pairs take the set from 6 to 1.
    for (const std::string left : {"5", "4", "3", "2", "1"}) {
        report(ProximityState::close);
        report(ProximityState::far);
        EXPECT_EQ(setNumber(), left);
    }
    EXPECT_EQ(played(kDing), 5);
    // The sixth close finishes the set by itself, with its one ding and no press of a button.
    report(ProximityState::close);
    EXPECT_EQ(played(kDing), 6);
    h().advance(300);
    EXPECT_TRUE(resting());
    EXPECT_FALSE(h().shows("End training"));
    // Nothing counts during the rest (no ding), though the sensor state follows.
    report(ProximityState::far);
    report(ProximityState::close);
    report(ProximityState::far);
    touch();
    EXPECT_EQ(played(kDing), 6);
    skipRest();
    EXPECT_EQ(setNumber(), "6");
    EXPECT_TRUE(h().shows("End training"));
    // The state carried over ("far"): touches count at once.
    touch();
    EXPECT_EQ(setNumber(), "5");
}

TEST_F(AutoTraining, TouchesCountOnlyWhileTheSensorReadsFar) {
    struct Case {
        std::string name;
        std::map<std::string, std::string> settings;
        bool hasSensor;
        // With the sensor on but yet to report, a touch is not counted; without a sensor, or with
        // its mode off, the first touch is.
        bool touchesCountAtOnce;
    };
    const std::vector<Case> cases{
        {"sensor on, silent", {}, true, false},
        {"no sensor", {}, false, true},
        {"sensor mode off", {{"SensorMode", "false"}}, true, true},
    };
    for (const Case& c : cases) {
        startAuto(c.settings, c.hasSensor);
        touch();
        EXPECT_EQ(setNumber(), c.touchesCountAtOnce ? "5" : "6") << c.name;
        // Only the third case has settings, and only there is listening off. A device without a
        // sensor is still listened to.
        EXPECT_EQ(h().fake().proximity->listening(), c.settings.empty()) << c.name;
    }
    // With the sensor on: covered, touches go through; uncovered, they count.
    startAuto();
    // The close report is itself a repetition, 6 to 5. The touch while covered adds none, and
    // going far adds none, so the last touch makes it 4.
    report(ProximityState::close);
    ASSERT_EQ(setNumber(), "5");
    touch();
    EXPECT_EQ(setNumber(), "5");
    report(ProximityState::far);
    touch();
    EXPECT_EQ(setNumber(), "4");
}

TEST_F(AutoTraining, MinusToZeroLeftThenOneRepetitionFinishesTheLoweredSet) {
    startAuto({{"SensorMode", "false"}});
    // Five of the six are done, leaving 1.
    for (int i = 0; i < 5; ++i) touch();
    ASSERT_EQ(setNumber(), "1");
    // Lowers the set from 6 to 5, so nothing is left and the plan drops from 28 to 27. The second
    // press has nothing to take and the total stays at 27.
    ASSERT_TRUE(h().tapText("- "));
    EXPECT_EQ(setNumber(), "0");
    ASSERT_TRUE(h().tapText("- "));
    EXPECT_EQ(setNumber(), "0");
    EXPECT_TRUE(h().shows(str("total") + "27"));
    // Reaching 0 by minus does not end the set; it takes one more repetition, which is not added
    // to the 5 stored for the set.
    touch();
    h().advance(300);
    EXPECT_TRUE(resting());
    skipRest();
    // The first set counted 5 of its 6, after the lowering.
    EXPECT_EQ(texts(bandRow())[0], "5");
}

TEST_F(AutoTraining, EndTrainingButtonAsksTheQuestion) {
    startAuto({{"SensorMode", "false"}});
    ASSERT_TRUE(h().tapText("End training"));
    EXPECT_TRUE(h().shows(str("endTrainingSure")));
    ASSERT_TRUE(h().answerPopup(str("yes")));
    h().advance(400);
    EXPECT_EQ(h().sceneName(), "scenetemplate");
    EXPECT_FALSE(h().fake().proximity->listening());
}

TEST_F(AutoTraining, VibrationAtTheEndOfARestFollowsTheSetting) {
    // A missing row counts as on, so only a stored "false" silences the vibration.
    for (auto [vibro, expected] : {std::pair<std::optional<std::string>, int>{std::nullopt, 1}, {"false", 0}, {"true", 1}}) {
        std::map<std::string, std::string> settings{{"SensorMode", "false"}};
        if (vibro) settings["vibro"] = *vibro;
        startAuto(settings);
        // Six touches finish the first set of 6.
        for (int i = 0; i < 6; ++i) touch();
        h().advance(300);
        ASSERT_TRUE(resting());
        skipRest();
        // A skipped rest ends with the chord just like one that runs out, whatever the vibration
        // setting.
        EXPECT_EQ(played(kChord), 1);
        EXPECT_EQ(h().fake().vibration->count, expected) << vibro.value_or("missing");
    }
}
