/*
 * Drives the app's home screen from stored state to visible texts, pictures and scene changes.
 * Most scenarios fill a UserState, let optionsFor turn it into store rows and device settings,
 * start an AppHarness on it, then tap and compare. Where a tap leads elsewhere, Destinations has
 * to be created before the tap, since it records which scene was entered and with which
 * parameters. Two scenarios on the first frame and the guide build AppParts themselves, to step
 * single frames. The last part saves pictures of the screen and checks the text layout in each
 * language on several devices.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>

#include "app/data/constants.h"
#include "app/utils/askingPopup.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/localize.h"
#include "app/utils/nextTraining.h"
#include "engine/display/Text.h"
#include "engine/widgets/Button.h"
#include "homeFixture.h"
#include "support/LooksDevices.h"
#include "support/ScreenChecks.h"
#include "support/TempDir.h"

using namespace home_testing;

namespace {

// Turns the ids handed to the game services back into achievement numbers by trying 1 to 36 for
// each id. The result keeps the order of sending and any repeats, which the callers compare; an id
// that matches no number is dropped without notice.
std::vector<int> unlockedIndexes(AppHarness& h) {
    std::vector<int> out;
    for (const std::string& id : h.fake().gameServices->unlocked)
        for (int i = 1; i <= 36; ++i)
            if (h.ctx().constants->achievement(i) == id) out.push_back(i);
    return out;
}

// Null both when the current scene holds no object of that name and when the object is not a
// ProgressBar, so a null result can stand for "no bar on the screen".
const engine::ProgressBar* progressBar(AppHarness& h) {
    return dynamic_cast<const engine::ProgressBar*>(onScreen(h, "programProgress"));
}

// Joins the parts exactly as the home screen is expected to. Only one space is added here, so any
// other gap must come from the program name or the localized strings.
std::string dayLine(AppHarness& h, int program, int day) {
    return std::string(app::Constants::programName(program)) + h.ctx().str("pushups") + " " + h.ctx().str("day") +
           std::to_string(day);
}

// True for a running countdown and also for the text of a training that is due, so false means
// that the panel has neither. A unit counts only with a space before it, as it stands after a
// number.
bool showsCountdown(AppHarness& h) {
    if (h.shows(h.ctx().str("readytogo"))) return true;
    for (const char* form : {"hour1", "hour2_4", "hour5_10", "hours11_20"})
        if (!h.textsContaining(" " + h.ctx().str(form)).empty()) return true;
    return false;
}

// Uses the app's own formatter for the plural forms, so the scenarios check the number of hours
// and not the wording.
std::string hoursLabel(AppHarness& h, int hours) { return app::formatHoursLabel(*h.ctx().localize, hours); }

// The texts of the current screen (the guide lies above it), as laid out: text and place.
using PlacedTexts = std::vector<std::tuple<std::string, float, float, float>>;
// Walks only the current scene's view, in tree order, so a guide lying in another layer adds
// nothing. The result is empty when there is no scene or when the scene has no texts yet; the
// first-frame scenario relies on this to tell whether home was built.
PlacedTexts screenTexts(engine::Runtime& rt) {
    PlacedTexts out;
    engine::Scene* scene = rt.scenes().current();
    if (!scene) return out;
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
        if (auto* t = dynamic_cast<const engine::Text*>(&o)) {
            // World bounds put all texts in one coordinate system, so two snapshots can be
            // compared entry by entry whatever groups the texts lie in.
            const engine::Bounds b = t->worldBounds();
            out.emplace_back(t->text(), b.xMin, b.yMin, b.width());
        }
        if (o.isGroup())
            for (const auto& child : static_cast<const engine::Group&>(o).children()) walk(*child);
    };
    walk(scene->view());
    return out;
}

// A user in the middle of a program with no retest due. warmUp stays empty, so no row is written
// and the warm-up counts as on: the start button leads to scenes.razminka unless a scenario sets
// warmUp to "false".
UserState inProgram(int program, int day) {
    UserState u;
    u.program = program;
    u.day = day;
    u.level = 14;
    u.total = 150;
    u.programChange = "0";
    return u;
}

}  // namespace

// With nothing set in UserState, only the firstView and gameserv rows are seeded. The start button
// then asks a question with two ways on: choosing a program by hand, or taking the test first.
TEST(HomeScreen, NewUserSeesNoProgramAndIsAskedForTheFirstTest) {
    UserState u;
    AppHarness h(optionsFor(u));
    Destinations to(h);
    const std::string no = h.ctx().str("no");
    EXPECT_TRUE(h.shows(no));                      // the program line
    EXPECT_EQ(h.textsContaining(no).size(), 2u);   // and the status title
    EXPECT_TRUE(h.showsImage("images/1-01.png"));
    // A sets line puts two spaces before each number, as in "  10  12  9  9  12", so a double
    // space anywhere would betray one.
    EXPECT_TRUE(h.textsContaining("  ").empty());  // no sets line
    EXPECT_EQ(progressBar(h), nullptr);
    EXPECT_FALSE(showsCountdown(h));
    // The missing progress rows were stored with their defaults.
    for (const char* key : {"total", "currentDay", "currentProgram", "currentLevel"})
        EXPECT_EQ(h.statistic(key), std::optional<std::string>("0")) << key;
    EXPECT_EQ(h.setting("nextTrainingDay"), std::optional<std::string>("0"));
    EXPECT_EQ(h.setting("nextTrainingHour"), std::optional<std::string>("0"));

    ASSERT_TRUE(h.tapImage("images/playn.png"));
    ASSERT_TRUE(h.shows(h.ctx().str("first_test_alert")));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("select_label")));
    h.advance(400);
    ASSERT_TRUE(to.last());
    EXPECT_EQ(to.last()->scene, "scenes.firsttest");
    EXPECT_TRUE(to.last()->params.empty());

    to.goHome();
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("program0")));
    h.advance(400);
    // warm_up has no row yet, which counts as on: the test comes after the warm-up.
    EXPECT_EQ(to.last()->scene, "scenes.razminka");
    // The warm-up is told where to lead on to; without this parameter it goes on to the training.
    EXPECT_EQ(to.last()->params, (nlohmann::json{{"nextscene", "test"}}));
}

// Same answer as in the scenario above, but a stored "false" skips the warm-up, so the test is
// entered directly.
TEST(HomeScreen, NewUserWithoutWarmUpGoesStraightToTheTest) {
    UserState u;
    u.warmUp = "false";
    AppHarness h(optionsFor(u));
    Destinations to(h);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("program0")));
    h.advance(400);
    EXPECT_EQ(to.last()->scene, "scenes.test");
}

// The guide opens when neither a firstView row nor any push-ups are stored.
TEST(HomeScreen, FirstEntryOfANewUserOpensTheGuideOnce) {
    UserState u;
    u.firstViewSeen = false;
    AppHarness h(optionsFor(u));
    Destinations to(h);
    EXPECT_TRUE(h.ctx().firstLaunch->isShown());
    // The row is already written while the guide is still open, so it does not depend on the user
    // pressing OK.
    EXPECT_EQ(h.setting("firstView"), std::optional<std::string>("true"));
    ASSERT_TRUE(h.tapText(h.ctx().str("ok")));
    EXPECT_FALSE(h.ctx().firstLaunch->isShown());
    to.goHome();
    EXPECT_FALSE(h.ctx().firstLaunch->isShown());
}

// Looks at the screen at two moments of one step: inside the callback, when the first frame has
// just been shown, and after step returns. On a new store the guide covers a home without texts in
// the first frame, and home is filled in before the step ends. In the other two cases home has to
// be there at once.
TEST(HomeScreen, ItsFirstFrameHoldsHomeUnlessTheGuideDueFromStartUpCoversIt) {
    // Only gameserv is seeded, so the firstView row is absent and the guide is still due.
    AppHarnessOptions ownStore;  // a new user on a store made before: the guide opens through home
    ownStore.seed = [](app::Store& s) { s.insert(app::Table::settings, "gameserv", "false"); };
    const struct {
        const char* user;
        AppHarnessOptions options;
        bool guide, homeBuilt;  // in the first frame
    } cases[] = {
        {"a new store", {}, true, false},
        {"a new user on an older store", ownStore, true, true},
        {"a returning user", testing_support::returningUser(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        testing_support::AppParts parts(c.options);
        engine::Runtime& rt = parts.running->runtime();
        parts.app().start();
        std::optional<PlacedTexts> firstFrame;
        bool guideInFirstFrame = false;
        // Asked before start-up's home is entered, so it runs first once the first frame is shown.
        rt.afterNextFrame([&] {
            // Copies the texts at this moment; reading the tree after the step would also find
            // what was built in between.
            firstFrame = screenTexts(rt);
            guideInFirstFrame = parts.app().context().firstLaunch->isShown();
        });
        rt.step();
        // A filled optional proves that the callback ran within this single step.
        ASSERT_TRUE(firstFrame);
        EXPECT_EQ(rt.scenes().currentName(), "scenetemplate");
        EXPECT_EQ(guideInFirstFrame, c.guide);
        EXPECT_EQ(!firstFrame->empty(), c.homeBuilt);
        const PlacedTexts complete = screenTexts(rt);
        EXPECT_FALSE(complete.empty()) << "home is complete once the first frame is shown";
        if (c.homeBuilt) {
            // A home built in time must also be final: same texts, same order, same places, with
            // nothing moved after the first frame.
            EXPECT_EQ(*firstFrame, complete);
        }
        EXPECT_EQ(parts.app().context().firstLaunch->isShown(), c.guide);
    }
}

// Takes a snapshot of home right after the guide closes, leaves for another scene, comes back and
// expects an identical snapshot. A home filled in behind the guide must not differ from one built
// by an ordinary entry.
TEST(HomeScreen, ANewStoresGuideClosedAtOnceOrLaterLeavesTheHomeALaterEntryBuilds) {
    const struct {
        const char* name;  // also of the screenshot
        int closedAfterMs;  // 0: OK pressed in the frame after the first
        testing_support::LooksDevice device;
        platform::Locale locale;
    } cases[] = {
        {"at-once-phone-en", 0, testing_support::kLooksDevices[0], {"en", "US"}},
        {"later-phone-en", 1000, testing_support::kLooksDevices[0], {"en", "US"}},
        {"at-once-tablet-ru", 0, testing_support::kLooksDevices[1], {"ru", "RU"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarnessOptions options;
        // Holds c by reference, which is fine only because the options are used up within the same
        // pass of the loop.
        options.configure = [&c](fakes::FakePlatformHandles& f) {
            testing_support::useScreen(f, c.device);
            f.device->localeValue = c.locale;
        };
        testing_support::AppParts parts(options);
        engine::Runtime& rt = parts.running->runtime();
        testing_support::UserDriver user(rt, *parts.fakes.clock);
        parts.app().start();
        app::AppContext& ctx = parts.app().context();
        rt.step();
        ASSERT_TRUE(ctx.firstLaunch->isShown());
        // Zero adds no time, so OK is then pressed straight after the first step.
        user.advance(c.closedAfterMs);
        ASSERT_TRUE(user.tapText(ctx.str("ok")));
        ASSERT_FALSE(ctx.firstLaunch->isShown());
        const PlacedTexts shown = screenTexts(rt);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(user.showsImage("images/playn.png"));
        EXPECT_TRUE(user.showsImage("images/1-01.png"));
        testing_support::saveScreenshotIfAsked(user, std::string("home-after-guide-") + c.name + ".png");

        ctx.gotoScene("scenes.rules");
        user.advance(400);
        ctx.gotoScene("scenetemplate");
        user.advance(400);
        ASSERT_EQ(user.sceneName(), "scenetemplate");
        EXPECT_FALSE(ctx.firstLaunch->isShown());
        // Positions are compared as exact floats; both entries have to arrive at the same layout
        // by the same arithmetic.
        EXPECT_EQ(screenTexts(rt), shown);
    }
}

// The firstView row is absent here, but 30 stored push-ups are enough to keep the guide closed.
// The row is not written either, as the guide was not shown.
TEST(HomeScreen, UserWithPushupsNeverSeesTheGuide) {
    UserState u;
    u.firstViewSeen = false;
    u.total = 30;
    AppHarness h(optionsFor(u));
    EXPECT_FALSE(h.ctx().firstLaunch->isShown());
    EXPECT_FALSE(h.setting("firstView"));
}

// Each case starts a fresh app and reads what a single entry to home displays and sends. Level and
// total are varied one at a time, so each list shows the effect of one of them.
TEST(HomeScreen, StatusTitleMedalAndAchievementsFollowLevelAndTotal) {
    struct Case {
        int level, total;
        const char* titleKey;
        int medal;
        std::vector<int> unlocked;  // in the order they are sent
    };
    // The cases sit on both sides of the limits. Level 12 still has the title statusNew and medal
    // 2, level 13 moves to statusSport and medal 3, and the first number sent changes from 5 to 6.
    // A total of 99 sends only 36, while 100 adds 29 and 2. The lists are in sending order, which
    // is why 2 and 3 come last in the rows for totals.
    const std::vector<Case> cases{
        {0, 0, "no", 1, {}},
        {1, 0, "statusNew", 2, {5}},
        {12, 0, "statusNew", 2, {5, 18, 19}},
        {13, 0, "statusSport", 3, {6, 18, 19}},
        {24, 0, "statusSport", 3, {6, 18, 19, 20}},
        {25, 0, "statusTurnik", 4, {7, 18, 19, 20}},
        {40, 0, "statusStrong", 5, {8, 18, 19, 20, 21, 22}},
        {58, 0, "statusStrong", 5, {8, 18, 19, 20, 21, 22, 23}},
        {59, 0, "statusSuper", 6, {9, 18, 19, 20, 21, 22, 23}},
        {100, 0, "statusSuper", 6, {9, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
        {0, 99, "no", 1, {36}},
        {0, 100, "no", 1, {36, 29, 2}},
        {0, 1000, "no", 1, {36, 29, 30, 31, 3, 2}},
        {0, 10000, "no", 1, {36, 29, 30, 31, 32, 33, 12, 3, 2}},
    };
    for (const Case& c : cases) {
        UserState u;
        u.level = c.level;
        u.total = c.total;
        AppHarness h(optionsFor(u));
        const std::string label = "level " + std::to_string(c.level) + ", total " + std::to_string(c.total);
        // The title is the large text of the status panel.
        bool titleShown = false;
        // At level 0 the title has the same text as the program line, so the text alone would not
        // tell them apart; the font size of 28 dp does.
        for (const auto& t : h.visibleTexts())
            titleShown |= t.text == h.ctx().str(c.titleKey) && t.object->style().size == 28 * h.ctx().dp;
        EXPECT_TRUE(titleShown) << label;
        EXPECT_TRUE(h.showsImage("images/1-0" + std::to_string(c.medal) + ".png")) << label;
        EXPECT_TRUE(h.shows(h.ctx().str("totalPushups") + std::to_string(c.total))) << label;
        EXPECT_TRUE(h.shows(h.ctx().str("level") + std::to_string(c.level))) << label;
        EXPECT_EQ(unlockedIndexes(h), c.unlocked) << label;
    }
}

// The app keeps no note of what was sent before: start-up and the return to home each send the
// full list.
TEST(HomeScreen, AchievementsAreSentAgainOnEveryEntryAndNotWhileServicesAreOff) {
    UserState u;
    u.total = 1000;
    {
        AppHarness h(optionsFor(u));
        Destinations to(h);
        to.goHome();
        // A total of 1000 unlocks six, and two entries send them twice, in the same order.
        EXPECT_EQ(unlockedIndexes(h), (std::vector<int>{36, 29, 30, 31, 3, 2, 36, 29, 30, 31, 3, 2}));
    }
    u.gameserv = "false";
    AppHarness off(optionsFor(u));
    EXPECT_TRUE(off.fake().gameServices->unlocked.empty());
}

// Day 4 of program 3 has the sets 10, 12, 9, 9 and 12, which add up to the 52 shown. The program
// has six days, so the bar stands at 4/6.
TEST(HomeScreen, DayOfAProgramShowsItsSetsTotalAndProgress) {
    AppHarness h(optionsFor(inProgram(3, 4)));
    Destinations to(h);
    EXPECT_TRUE(h.shows(dayLine(h, 3, 4)));
    EXPECT_TRUE(h.shows("  10  12  9  9  12"));
    // The localized label may end in spaces; they are cut off before the colon is added.
    EXPECT_TRUE(h.shows(trimmed(h.ctx().str("total")) + ": 52"));
    ASSERT_NE(progressBar(h), nullptr);
    EXPECT_FLOAT_EQ(progressBar(h)->progress(), 4.f / 6.f);
    EXPECT_FALSE(h.shows(h.ctx().str("displayTrainingExplain")));

    ASSERT_TRUE(h.tapImage("images/playn.png"));
    h.advance(400);
    ASSERT_TRUE(to.last());
    EXPECT_EQ(to.last()->scene, "scenes.razminka");
    EXPECT_TRUE(to.last()->params.empty());  // the warm-up leads on to the training
}

// With the warm-up off, programChange alone decides: "0" leads to the training, "1" to the retest.
TEST(HomeScreen, StartButtonWithoutWarmUpGoesToTrainingOrRetest) {
    struct Case {
        const char* programChange;
        const char* scene;
    };
    for (const Case& c : {Case{"0", "scenes.training"}, Case{"1", "scenes.programchange"}}) {
        UserState u = inProgram(5, 2);
        u.programChange = c.programChange;
        u.warmUp = "false";
        AppHarness h(optionsFor(u));
        Destinations to(h);
        ASSERT_TRUE(h.tapImage("images/playn.png"));
        h.advance(400);
        ASSERT_TRUE(to.last()) << c.programChange;
        EXPECT_EQ(to.last()->scene, c.scene);
    }
}

// programChange "1" replaces the day and its sets by the notice that the program is done, and the
// start button leads through the warm-up to the retest.
TEST(HomeScreen, FinishedProgramOffersTheRetest) {
    UserState u = inProgram(12, 3);
    u.programChange = "1";
    AppHarness h(optionsFor(u));
    Destinations to(h);
    const std::string line = std::string(app::Constants::programName(12)) + h.ctx().str("pushups") + " - " +
                             h.ctx().str("ProgramDoneHome") + "\n" + h.ctx().str("next_training_text");
    EXPECT_TRUE(h.shows(line));
    EXPECT_TRUE(h.shows(h.ctx().str("displayTrainingExplain")));
    EXPECT_TRUE(h.textsContaining("  ").empty());
    ASSERT_NE(progressBar(h), nullptr);
    EXPECT_FLOAT_EQ(progressBar(h)->progress(), 1.f);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    h.advance(400);
    EXPECT_EQ(to.last()->scene, "scenes.razminka");
    EXPECT_EQ(to.last()->params, (nlohmann::json{{"nextscene", "programchange"}}));
}

// Day 7 of a six-day program cannot be shown. The entry writes day 1 to the store but still offers
// the retest, and since programChange stays "0" that offer lasts only until home is entered again.
TEST(HomeScreen, DayBeyondTheProgramIsRepairedAndTheRetestOffered) {
    AppHarness h(optionsFor(inProgram(3, 7)));  // program 3 has six days
    Destinations to(h);
    EXPECT_EQ(h.statistic("currentDay"), std::optional<std::string>("1"));
    EXPECT_EQ(h.statistic("programChange"), std::optional<std::string>("0"));  // only for this entry
    EXPECT_FALSE(h.textsContaining(h.ctx().str("ProgramDoneHome")).empty());
    EXPECT_FALSE(h.textsContaining(h.ctx().str("next_training_text")).empty());
    EXPECT_TRUE(h.shows(h.ctx().str("displayTrainingExplain")));
    ASSERT_NE(progressBar(h), nullptr);
    EXPECT_FLOAT_EQ(progressBar(h)->progress(), 1.f);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    h.advance(400);
    // The retest is passed on although the stored programChange is "0", so the choice comes from
    // this entry and not from the row.
    EXPECT_EQ(to.last()->params, (nlohmann::json{{"nextscene", "programchange"}}));

    // Next time the stored day 1 stands and the program goes on.
    to.goHome();
    EXPECT_TRUE(h.shows(dayLine(h, 3, 1)));
    EXPECT_TRUE(h.shows("  8  9  7  7  8"));
}

// Guards against taking an unreadable row for an absent one. If home did so, it would add its
// defaults beside the stored progress, or overwrite it.
TEST(HomeScreen, ProgressThatCouldNotBeReadIsNeitherRewrittenNorAddedTwice) {
    AppHarness h(optionsFor(inProgram(3, 4)));
    Destinations to(h);
    // Home must be left first, so that goHome enters it again and reads the store while it is
    // locked.
    to.enter("scenes.rules");
    const std::string file = (h.dataDirectory() / "pushups.sqlite").string();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // A second connection holds the file exclusively, so the app's own access fails until the
    // rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    to.goHome();
    EXPECT_TRUE(h.popupShown());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);

    // Every row of the name, not only the first one the app reads.
    std::string days;
    // The callback is a plain function pointer and cannot capture, so the string is passed through
    // the void pointer. Returning 0 lets SQLite go on to the next row.
    sqlite3_exec(
        other, "SELECT value FROM statistic WHERE name = 'currentDay' ORDER BY id",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += std::string(values[0] ? values[0] : "NULL") + ";";
            return 0;
        },
        &days, nullptr);
    sqlite3_close(other);
    // One row with the old value. A default row added during the failure would give "4;0;"
    // instead.
    EXPECT_EQ(days, "4;");
    EXPECT_EQ(h.statistic("currentProgram"), "3");
    // Once the store can be read again the home screen shows the stored day.
    while (h.popupShown()) h.ctx().askPopup->destroy();
    to.enter("scenes.rules");
    to.goHome();
    EXPECT_TRUE(h.shows(dayLine(h, 3, 4)));
}

// Makes the last insert fail and expects the earlier rows to be gone as well. Without the trigger,
// a second entry then adds the whole set, so a failed attempt leaves nothing that blocks a later
// one.
TEST(HomeScreen, TheProgressRowsANewUserLacksAreAddedTogetherOrNotAtAll) {
    // The directory is made here because the seed function needs the file's path before the
    // harness exists. Declared before the harness, it is also destroyed after it.
    TempDir data;
    const std::string file = (data / "pushups.sqlite").string();
    AppHarnessOptions options = optionsFor(UserState{});
    options.dataDir = data.path();
    // The original seed function is copied into the new one before the assignment replaces it, so
    // the call below reaches the old function and not itself.
    options.seed = [seed = options.seed, file](app::Store& store) {
        if (seed) seed(store);
        // The store refuses the last of the rows, as a stop just before it would have cut it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The trigger names only nextTrainingHour, so the other inserts succeed on their own.
        // ABORT undoes just the failing statement, so the rows before it vanish only if the app
        // rolls back its transaction.
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.name = 'nextTrainingHour' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    AppHarness h(options);
    Destinations to(h);
    const char* statistics[] = {"total", "currentDay", "currentProgram", "currentLevel"};
    for (const char* key : statistics) EXPECT_EQ(h.statistic(key), std::nullopt) << key;
    EXPECT_EQ(h.setting("nextTrainingDay"), std::nullopt);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // With the trigger gone, the next entry to home can store the rows.
    EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    while (h.popupShown()) h.ctx().askPopup->destroy();
    to.enter("scenes.rules");
    to.goHome();
    for (const char* key : statistics) EXPECT_EQ(h.statistic(key), "0") << key;
    EXPECT_EQ(h.setting("nextTrainingDay"), "0");
    EXPECT_EQ(h.setting("nextTrainingHour"), "0");
}

// The store keeps a day of the year, counted from 1, and an hour, but no year. March 10, 2026 is
// day 69, so at 20:00 day 70 at 8 is 24 - 20 + 8 = 12 hours away, with minutes left out.
TEST(HomeScreen, HoursToTheNextTrainingFollowTheStoredDayAndHour) {
    struct Case {
        const char* what;
        int64_t now;
        // Without a year, the distance decides. From December 30, 2026 (day 364), day 1 is two
        // days ahead: 48 hours. From January 2, day 364 would be 362 days ahead, more than 100, so
        // it counts as past. On October 27, 2029 (day 300), day 366 is only 66 days off, but that
        // year has no such day, so it is past too.
        int day, hour;
        // Today's day counts as due even if its hour is still to come, as in the case at 6:00 with
        // hour 22.
        std::optional<int> hours;  // none: the training is due
    };
    // 2026 is not a leap year, 2028 is.
    const std::vector<Case> cases{
        {"tomorrow at 8, now 20:00", utcSeconds(2026, 3, 10, 20), 70, 8, 12},
        {"minutes do not count", utcSeconds(2026, 3, 10, 20, 45), 70, 8, 12},
        {"one hour, in the singular", utcSeconds(2026, 3, 10, 23), 70, 0, 1},
        {"in two days at a later hour", utcSeconds(2026, 3, 10, 6), 71, 10, 52},
        {"today at a later hour", utcSeconds(2026, 3, 10, 6), 69, 22, std::nullopt},
        {"yesterday", utcSeconds(2026, 3, 10, 6), 68, 22, std::nullopt},
        {"more than 100 days ahead: last year's", utcSeconds(2026, 1, 2, 9), 364, 9, std::nullopt},
        {"across the turn of the year", utcSeconds(2026, 12, 30, 10), 1, 10, 48},
        {"across the turn, next morning", utcSeconds(2026, 12, 31, 20), 1, 8, 12},
        {"last day of a leap year", utcSeconds(2028, 12, 30, 10), 366, 10, 24},
        {"day 366 of the leap year before", utcSeconds(2029, 10, 27, 10), 366, 10, std::nullopt},
        {"months old", utcSeconds(2026, 9, 1, 10), 30, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        UserState u = inProgram(3, 4);
        u.wallSeconds = c.now;
        u.nextTrainingDay = c.day;
        u.nextTrainingHour = c.hour;
        AppHarness h(optionsFor(u));
        if (c.hours) {
            EXPECT_TRUE(h.shows(hoursLabel(h, *c.hours))) << c.what;
            EXPECT_FALSE(h.shows(h.ctx().str("readytogo"))) << c.what;
        } else {
            EXPECT_TRUE(h.shows(h.ctx().str("readytogo"))) << c.what;
        }
    }
    // Day 0 means that no training is planned: the panel has neither a countdown nor the text for
    // a due training.
    UserState none = inProgram(3, 4);
    none.nextTrainingDay = 0;
    AppHarness h(optionsFor(none));
    EXPECT_FALSE(showsCountdown(h));
}

// Cancelling must enter no scene at all, and the same button must ask again afterwards. Confirming
// leads straight to the choice of a program, without the warm-up.
TEST(HomeScreen, ChangeProgramAsksFirst) {
    AppHarness h(optionsFor(inProgram(3, 4)));
    Destinations to(h);
    const std::string label = h.ctx().str("changeTrainingBtn") + " >";
    ASSERT_TRUE(h.tapText(label));
    ASSERT_TRUE(h.shows(h.ctx().str("changeTrainingTitle")));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("cancel")));
    h.advance(400);
    EXPECT_FALSE(h.popupShown());
    EXPECT_TRUE(to.visits().empty());

    ASSERT_TRUE(h.tapText(label));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("changeProgram")));
    h.advance(400);
    ASSERT_TRUE(to.last());
    EXPECT_EQ(to.last()->scene, "scenes.firsttest");
    EXPECT_TRUE(to.last()->params.empty());
}

TEST(HomeScreen, TrophyOpensTheLeaderboard) {
    AppHarness h(optionsFor(inProgram(3, 4)));
    ASSERT_TRUE(h.tapImage("images/kubok.png"));
    h.advance(100);
    const auto& shown = h.fake().gameServices->shown;
    // Counts only the leaderboard, so other screens in the list would not disturb the check, but
    // opening it twice would.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), platform::GameScreen::leaderboard), 1);
}

// Deleting runs from the side menu's row.
struct DeleteStatistics : ::testing::Test {
    // Static, so that it can be called while the fixture's harness member is being initialised.
    static UserState user() {
        UserState u = inProgram(3, 4);
        u.nextTrainingDay = 70;
        u.nextTrainingHour = 6;
        return u;
    }
    // Built anew for each scenario and before SetUp runs, so the app has already started when
    // SetUp adds its rows.
    AppHarness h{optionsFor(user())};

    void SetUp() override {
        // One finished training, so that there is a history to delete or keep. The delay below is
        // an ordinary setting that deletion must leave alone.
        h.store().appendHistory({"Mar 07 2026", "52", "program3", "4", "1"});
        h.store().update(Table::settings, "notificationDelay", "30");
    }
    // The waits let the menu slide in and out again. A failed ASSERT ends only this helper; the
    // scenario that called it goes on.
    void chooseDelete() {
        ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
        h.advance(300);
        ASSERT_TRUE(h.tapText(h.ctx().str("deleteStat")));
        h.advance(300);
    }
    // A closed menu lies to the left of the screen, so its x tells the state. The object has to be
    // in the current scene, as the result of the lookup is used directly.
    bool menuOpen() { return onScreen(h, "sideMenu")->x > -1; }
};

// Deletion sets the progress rows to "0" instead of removing them, empties the history and redraws
// home for a new user. A second attempt then finds nothing and only says so.
TEST_F(DeleteStatistics, ConfirmedDeletionLeavesANewUserAndTheSecondSaysItIsEmpty) {
    chooseDelete();
    EXPECT_FALSE(menuOpen());
    ASSERT_TRUE(h.shows(h.ctx().str("doYouWantToDeleteStatistic")));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
    h.advance(100);
    for (const char* key : {"total", "currentDay", "currentProgram", "currentLevel", "programChange"})
        EXPECT_EQ(h.statistic(key), std::optional<std::string>("0")) << key;
    EXPECT_EQ(h.setting("nextTrainingDay"), std::optional<std::string>("0"));
    EXPECT_EQ(h.setting("nextTrainingHour"), std::optional<std::string>("0"));
    EXPECT_EQ(h.setting("notificationDelay"), std::optional<std::string>("30"));
    EXPECT_TRUE(h.store().readHistory().values.empty());
    // The screen now shows a new user.
    EXPECT_EQ(h.textsContaining(h.ctx().str("no")).size(), 2u);
    EXPECT_EQ(progressBar(h), nullptr);
    EXPECT_FALSE(showsCountdown(h));

    // All progress is zero now, so the question gives way to a notice with a single OK to close
    // it.
    chooseDelete();
    EXPECT_TRUE(h.shows(h.ctx().str("statisticIsEmpty")));
    EXPECT_FALSE(h.shows(h.ctx().str("doYouWantToDeleteStatistic")));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
    EXPECT_FALSE(h.popupShown());

    // A training recorded since: there is something to delete again.
    h.store().update(Table::statistic, "total", "45");
    chooseDelete();
    EXPECT_TRUE(h.shows(h.ctx().str("doYouWantToDeleteStatistic")));
}

// The stored total and the one history row from SetUp survive, and choosing the row again asks the
// question again instead of calling the statistics empty.
TEST_F(DeleteStatistics, AnsweringNoKeepsEverything) {
    chooseDelete();
    ASSERT_TRUE(h.answerPopup(h.ctx().str("no")));
    h.advance(100);
    EXPECT_EQ(h.statistic("total"), std::optional<std::string>("150"));
    EXPECT_EQ(h.store().readHistory().values.size(), 1u);
    chooseDelete();
    EXPECT_TRUE(h.shows(h.ctx().str("doYouWantToDeleteStatistic")));
}

// The setting is read at launch and kept. Switching it off in the store changes nothing for the
// running app, even after home is entered again; a second app on the same data then goes straight
// to the training.
TEST(HomeScreen, WarmUpSettingIsReadOncePerRun) {
    UserState u = inProgram(3, 4);
    u.warmUp = "true";
    std::filesystem::path dir;
    {
        AppHarness h(optionsFor(u));
        // The second launch needs this directory after the first harness is gone, so the scenario
        // takes over removing it at the end.
        h.keepDataDirectory();
        dir = h.dataDirectory();
        Destinations to(h);
        // The settings screen switches it off during the run...
        h.store().update(Table::settings, "warm_up", "false");
        to.goHome();
        ASSERT_TRUE(h.tapImage("images/playn.png"));
        h.advance(400);
        // ...which counts only from the next launch.
        EXPECT_EQ(to.last()->scene, "scenes.razminka");
    }
    AppHarnessOptions again = optionsFor(u);
    // The data is already there; seeding again would insert warm_up as "true" once more.
    again.seed = nullptr;
    again.dataDir = dir;
    AppHarness h(again);
    Destinations to(h);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    h.advance(400);
    EXPECT_EQ(to.last()->scene, "scenes.training");
    std::filesystem::remove_all(dir);
}

// Both apps live in one process with opposite settings, and their steps are interleaved. If the
// kept setting were shared between them, both would enter the same scene.
TEST(HomeScreen, TwoAppsSideBySideKeepTheirOwnWarmUpSetting) {
    UserState on = inProgram(3, 4), off = inProgram(3, 4);
    on.warmUp = "true";
    off.warmUp = "false";
    AppHarness first(optionsFor(on));
    AppHarness second(optionsFor(off));
    Destinations toFirst(first), toSecond(second);
    ASSERT_TRUE(first.tapImage("images/playn.png"));
    ASSERT_TRUE(second.tapImage("images/playn.png"));
    first.advance(400);
    second.advance(400);
    EXPECT_EQ(toFirst.last()->scene, "scenes.razminka");
    EXPECT_EQ(toSecond.last()->scene, "scenes.training");
}

// The pictures of the home screen in the docs: a user on day 4 of program 3
// with 150 push-ups and the next training 20 hours away, on a phone and a
// tablet. Saved when PUSHUPS_SCREENSHOT_DIR names a directory.
TEST(HomeScreenshots, PhoneAndTablet) {
    struct Device {
        const char* file;
        int w, h;
        double dpi;
    };
    // 720 pixels at 320 dpi count as a phone, 1200 pixels at 200 dpi as a tablet; the check of DEV
    // below confirms this before a picture is saved.
    for (const Device& d : {Device{"home-phone.png", 720, 1280, 320}, Device{"home-tablet.png", 1200, 1920, 200}}) {
        UserState u = inProgram(3, 4);
        u.widthPx = d.w;
        u.heightPx = d.h;
        u.dpi = d.dpi;
        u.language = "ENG";
        u.wallSeconds = utcSeconds(2026, 3, 10, 10);  // day 69
        // From 10:00 on day 69 to 6:00 on day 70 there are 24 - 10 + 6 = 20 hours.
        u.nextTrainingDay = 70;
        u.nextTrainingHour = 6;
        AppHarness h(optionsFor(u));
        h.advance(1000);
        EXPECT_EQ(h.ctx().DEV, d.w == 720 ? "phone" : "tablet") << d.file;
        EXPECT_TRUE(h.shows(dayLine(h, 3, 4))) << d.file;
        EXPECT_TRUE(h.shows("  10  12  9  9  12")) << d.file;
        EXPECT_TRUE(h.shows(hoursLabel(h, 20))) << d.file;
        EXPECT_TRUE(h.shows(h.ctx().str("totalPushups") + "150")) << d.file;
        EXPECT_FALSE(h.popupShown()) << d.file;
        testing_support::saveScreenshotIfAsked(h, d.file);
    }
}

using testing_support::LooksDevice;

// One language on one device per test, so that ctest can run them side by side.
class HomeLooks : public ::testing::TestWithParam<std::tuple<std::string_view, LooksDevice>> {};

// In every language, on a phone and on a tablet, and in each state of the
// next-training panel, no text runs off the screen or over a panel's edge,
// no two texts overlap, and each button's label fits its button.
TEST_P(HomeLooks, TextsFitTheirPlaces) {
    // Each language and device pair runs through five stored states, with a fresh app for each,
    // and every message names the language, device and state.
    const auto& [code, d] = GetParam();
    struct State {
        const char* name;
        int program, day, level, total;
        const char* programChange;
        int nextTrainingDay;  // today is day 69
    };
    // 72 hours ahead gives the longest number of hours; today, the text for a due training.
    const std::vector<State> states{{"new user", 0, 0, 0, 0, "0", 0},
                                    {"in a program", 20, 2, 98, 123456, "0", 72},
                                    {"in a program, due", 11, 2, 53, 4321, "0", 69},
                                    {"program finished", 18, 3, 90, 99999, "1", 72},
                                    {"program finished, due", 9, 6, 46, 1234, "1", 69}};
    const std::string language(code);
    for (const State& s : states) {
        UserState u;
        u.language = language;
        u.widthPx = d.w;
        u.heightPx = d.h;
        u.dpi = d.dpi;
        u.program = s.program;
        u.day = s.day;
        u.level = s.level;
        u.total = s.total;
        u.programChange = s.programChange;
        // The clock and the planned training both stand at 10:00, so day 72 is exactly 3 * 24 = 72
        // hours away and day 69 is due.
        u.wallSeconds = utcSeconds(2026, 3, 10, 10);
        u.nextTrainingDay = s.nextTrainingDay;
        u.nextTrainingHour = 10;
        AppHarness h(optionsFor(u));
        h.advance(1000);
        const std::string where = language + ", " + d.name + ", " + s.name;
        const float dp = h.ctx().dp, W = h.ctx().W, H = h.ctx().H;
        // The panel edges are worked out here and not read from the screen, so they must change
        // together with the home layout. With H = 1200 and dp = 1, nextTop is 1200 - 240 = 960 and
        // statusTop is 960 - 8 - 216 = 736, which gives the edges 736, 952 and 960.
        const float nextTop = H - (H / 6 + 40 * dp);
        const float statusTop = nextTop - 8 * dp - (H / 6 + 16 * dp);
        const float edges[] = {statusTop, nextTop - 8 * dp, nextTop};
        const float slack = 2 * dp;  // a line's box holds some blank space above and below the letters
        const auto texts = h.visibleTexts();
        const auto* bar = onScreen(h, "programProgress");
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& a = texts[i].bounds;
            const std::string& t = texts[i].text;
            EXPECT_GE(a.xMin, 0) << where << ": " << t;
            EXPECT_LE(a.xMax, W) << where << ": " << t;
            EXPECT_LE(a.yMax, H) << where << ": " << t;
            // A text fails when it starts above an edge and ends below it by more than the slack.
            // With a slack of 2 and an edge at 960, a box from 940 to 961 passes and one from 940
            // to 963 fails.
            for (float edge : edges)
                EXPECT_FALSE(a.yMin + slack < edge && a.yMax - slack > edge) << where << ": " << t;
            // The width of the letters themselves; the text's box could be wider than what is
            // drawn.
            const float inkWidth = texts[i].object->textWidth();
            // A button's label sits two levels below the button. For other texts the cast gives
            // null and the check is skipped.
            if (auto* button = dynamic_cast<const engine::Button*>(texts[i].object->parent()->parent())) {
                EXPECT_LE(inkWidth, button->width) << where << ": " << t;
            }
            // A new user has no progress bar, so there is nothing to compare in that state.
            if (bar) {
                const auto b = bar->worldBounds();
                EXPECT_FALSE(a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax - slack)
                    << where << ": " << t << " and the progress bar";
            }
            // Starting at i + 1 compares each pair once and no text with itself.
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const auto& b = texts[j].bounds;
                // Boxes may overlap vertically by up to the slack. With a slack of 2, boxes from
                // 100 to 120 and from 119 to 140 pass, because 119 + 2 is not below 120.
                const bool overlap = a.xMin < b.xMax && b.xMin < a.xMax && a.yMin + slack < b.yMax &&
                                     b.yMin + slack < a.yMax;
                EXPECT_FALSE(overlap) << where << ": \"" << t << "\" and \"" << texts[j].text << "\"";
            }
        }
    }
}

// Combines each language code with each device, so a language added to the app's list is checked
// without a change here.
INSTANTIATE_TEST_SUITE_P(EveryLanguageAndDevice, HomeLooks,
                         ::testing::Combine(::testing::ValuesIn(app::Localize::languageCodes),
                                            ::testing::ValuesIn(testing_support::kLooksDevices)),
                         testing_support::languageAndDevice);
