/*
 * Drives the settings screen of a whole app: rows are seeded into the store, the screen's own
 * controls are tapped, and the rows are read back. A test seeds with withSettings(), walks from
 * home with openSettings(), finds a control with widget(), taps it and stores with apply(). One
 * string serves as both the name of a control and the key of its row, so the two can be compared
 * in a loop. widget() searches the current scene, so openSettings() has to come first. A fault
 * hook and a database trigger play a store that refuses reads or inserts.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "app/data/store.h"
#include "app/scenes/NotificationsScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/nextTraining.h"
#include "engine/widgets/Stepper.h"
#include "engine/widgets/Switch.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

// The same strings name the rows in the store and the controls on the screen; renaming one means
// changing both sides.
const char* const kSevenKeys[] = {"notificationEnabled", "notificationDelay", "AutoMode", "SensorMode",
                                  "vibro",               "warm_up",           "is_stretch"};

// A returning user; `settings` rows as given, none of the seven otherwise.
AppHarnessOptions withSettings(std::map<std::string, std::string> rows = {}) {
    AppHarnessOptions o;
    // The harness runs the seed after this function has returned, so the lambda holds its own copy
    // of the rows.
    o.seed = [rows](app::Store& s) {
        // With no answer stored here the start question opens over home and would be in the way of
        // the menu taps.
        s.insert(Table::settings, "gameserv", "false");
        s.insert(Table::settings, "firstView", "true");
        for (const auto& [key, value] : rows) s.insert(Table::settings, key, value);
    };
    return o;
}

// Home, then the side menu's settings row.
void openSettings(AppHarness& h) {
    // ASSERT macros leave a function with a plain return, so a helper that uses them has to return
    // void.
    h.advance(500);
    ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
    h.advance(500);
    ASSERT_TRUE(h.tapText(h.ctx().str("settings")));
    h.advance(300);
    ASSERT_EQ(h.sceneName(), app::NotificationsScene::name);
}

// Depth-first search of the current scene for an object of type W with this name; null when there
// is none. The pointer belongs to the scene's view, so fetch it again after the screen changes.
template <class W>
W* widget(AppHarness& h, const std::string& name) {
    // A std::function, because the lambda has to call itself by name.
    std::function<W*(engine::DisplayObject&)> find = [&](engine::DisplayObject& d) -> W* {
        // Type and name must both match; an object with the right name but another type is passed
        // over and its children are searched next.
        if (auto* w = dynamic_cast<W*>(&d); w && d.name == name) return w;
        if (d.isGroup())
            for (const auto& c : static_cast<engine::Group&>(d).children())
                if (auto* w = find(*c)) return w;
        return nullptr;
    };
    return find(h.runtime().scenes().current()->view());
}

// `atX` is a fraction of the widget's width: with bounds from 100 to 300, 0.8 taps at 260. The
// height is always the middle.
void tapWidget(AppHarness& h, const engine::DisplayObject& w, float atX = 0.5f) {
    const auto b = w.worldBounds();
    h.tapAt(b.xMin + (b.xMax - b.xMin) * atX, (b.yMin + b.yMax) / 2);
}

// The right part of the stepper adds and the left part subtracts, so 0.8 and 0.2 land well inside
// either half. Each press is a separate tap.
void pressStepper(AppHarness& h, engine::Stepper& s, bool plus, int times) {
    for (int i = 0; i < times; ++i) tapWidget(h, s, plus ? 0.8f : 0.2f);
}

void apply(AppHarness& h) {
    ASSERT_TRUE(h.tapText(h.ctx().str("apply")));
    h.advance(100);
}

}  // namespace

TEST(Settings, AStoreWithoutTheSevenRowsGetsTheirDefaults) {
    AppHarness h(withSettings());
    // Start-up adds three of them; a store where that was cut short has none.
    for (const char* key : {"notificationEnabled", "notificationDelay", "AutoMode"}) h.removeRow(Table::settings, key);
    // Guards the test itself: a row already present would make the checks below pass without the
    // screen adding anything.
    for (const char* key : kSevenKeys) ASSERT_FALSE(h.setting(key)) << key;
    openSettings(h);
    const std::map<std::string, std::string> defaults{{"notificationEnabled", "true"}, {"notificationDelay", "48"},
                                                      {"AutoMode", "false"},          {"SensorMode", "false"},
                                                      {"vibro", "true"},              {"warm_up", "true"},
                                                      {"is_stretch", "true"}};
    for (const auto& [key, value] : defaults) {
        // value_or turns a missing row into a readable failure message.
        EXPECT_EQ(h.setting(key).value_or("missing"), value) << key;
        // The interval has a stepper, not a switch, so it is checked on its own below.
        if (key != "notificationDelay") {
            auto* s = widget<engine::Switch>(h, key);
            ASSERT_NE(s, nullptr) << key;
            EXPECT_EQ(s->isOn(), value == "true") << key;
        }
    }
    // The label and the stepper's value are checked apart, since either could be wrong while the
    // other is right.
    EXPECT_TRUE(h.shows("48 " + h.ctx().str("hour5_10")));
    EXPECT_EQ(widget<engine::Stepper>(h, "notificationDelay")->value(), 48);
    for (const char* key : {"switchOnNotification", "interval", "auto_mode_explain", "auto_training_mode",
                            "sensor_mode", "sensor_mode_desktop", "vibro_mode", "warm_up_mode", "stretch_up_mode", "apply"})
        EXPECT_TRUE(h.shows(h.ctx().str(key))) << key;
}

TEST(Settings, TheRowsTheStoreLacksAreAddedTogetherOrNotAtAll) {
    AppHarness h(withSettings());
    // Runs SQL over a second connection to the app's database file. The trigger is part of the
    // stored schema, so it also acts on inserts made through the app's own connection.
    const auto run = [&](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((h.dataDirectory() / "pushups.sqlite").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    };
    // The store refuses the last of the rows, as a stop just before it would have cut it.
    run("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.name = 'is_stretch' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    openSettings(h);
    // Four of the seven: start-up has already added the other three, so the screen has these left
    // to add.
    const std::map<std::string, std::string> added{
        {"SensorMode", "false"}, {"vibro", "true"}, {"warm_up", "true"}, {"is_stretch", "true"}};
    // The rows accepted before the refused one must be gone too, which holds only if all four
    // share one transaction.
    for (const auto& [key, value] : added) EXPECT_EQ(h.setting(key), std::nullopt) << key;

    run("DROP TRIGGER refuse;");
    while (h.popupShown()) h.ctx().askPopup->destroy();
    // Leaving and entering again builds the screen anew, which makes it look for missing rows a
    // second time.
    h.ctx().gotoScene(app::HomeScene::name);
    openSettings(h);
    for (const auto& [key, value] : added) EXPECT_EQ(h.setting(key).value_or("missing"), value) << key;
}

TEST(Settings, StoredValuesShowAndBackDiscardsChanges) {
    // Each seeded value is the opposite of its default or far from it, so a screen that ignored
    // the store would fail here.
    AppHarness h(withSettings({{"notificationEnabled", "false"}, {"notificationDelay", "5"}, {"AutoMode", "true"},
                               {"SensorMode", "true"}, {"vibro", "false"}, {"warm_up", "false"},
                               {"is_stretch", "false"}}));
    openSettings(h);
    EXPECT_TRUE(h.shows("5 " + h.ctx().str("hour5_10")));
    for (const char* key : {"notificationEnabled", "vibro", "warm_up", "is_stretch"})
        EXPECT_FALSE(widget<engine::Switch>(h, key)->isOn()) << key;
    for (const char* key : {"AutoMode", "SensorMode"}) EXPECT_TRUE(widget<engine::Switch>(h, key)->isOn()) << key;
    // SensorMode and warm_up are left alone, so both changed and untouched controls are covered
    // when back is pressed.
    for (const char* key : {"notificationEnabled", "AutoMode", "vibro", "is_stretch"})
        tapWidget(h, *widget<engine::Switch>(h, key));
    pressStepper(h, *widget<engine::Stepper>(h, "notificationDelay"), true, 3);
    EXPECT_TRUE(h.shows("8 " + h.ctx().str("hour5_10")));
    // Shows that the taps took effect; without this, unchanged rows at the end would prove
    // nothing.
    EXPECT_TRUE(widget<engine::Switch>(h, "notificationEnabled")->isOn());
    // Nothing is stored before apply, and back leaves without storing.
    EXPECT_EQ(h.setting("notificationEnabled"), "false");
    EXPECT_EQ(h.setting("notificationDelay"), "5");
    h.keyPress("back");
    h.advance(300);
    EXPECT_EQ(h.sceneName(), app::HomeScene::name);
    const std::map<std::string, std::string> unchanged{{"notificationEnabled", "false"}, {"notificationDelay", "5"},
                                                       {"AutoMode", "true"},            {"SensorMode", "true"},
                                                       {"vibro", "false"},              {"warm_up", "false"},
                                                       {"is_stretch", "false"}};
    for (const auto& [key, value] : unchanged) EXPECT_EQ(h.setting(key), value) << key;
    // Leaving with back shows no alert, unlike apply.
    EXPECT_TRUE(h.alert().history.empty());
}

TEST(Settings, ApplyStoresEverythingAndTheAlertLeadsHome) {
    AppHarness h(withSettings());
    openSettings(h);
    // notificationEnabled is not tapped, so its default of true must come through apply unchanged.
    for (const char* key : {"AutoMode", "SensorMode", "vibro", "warm_up", "is_stretch"})
        tapWidget(h, *widget<engine::Switch>(h, key));
    auto& stepper = *widget<engine::Stepper>(h, "notificationDelay");
    // From the default: 48 - 27 = 21.
    pressStepper(h, stepper, false, 27);
    EXPECT_TRUE(h.shows("21 " + h.ctx().str("hour5_10")));  // English: "21 hours"
    // Start-up may already have left events in the history, so the test compares counts and does
    // not expect zero.
    const size_t scheduledBefore = h.fake().notifications->history.size();
    apply(h);
    EXPECT_EQ(h.setting("notificationDelay"), "21");
    EXPECT_EQ(h.setting("notificationEnabled"), "true");
    for (const char* key : {"AutoMode", "SensorMode"}) EXPECT_EQ(h.setting(key), "true") << key;
    for (const char* key : {"vibro", "warm_up", "is_stretch"}) EXPECT_EQ(h.setting(key), "false") << key;
    // Applying neither schedules nor cancels while reminders stay on.
    EXPECT_EQ(h.fake().notifications->history.size(), scheduledBefore);
    const auto* alert = h.alert().current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, h.ctx().str("done_label"));
    EXPECT_EQ(alert->message, h.ctx().str("you_set_interval"));
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    h.alert().press(1);
    h.advance(300);
    EXPECT_EQ(h.sceneName(), app::HomeScene::name);
}

TEST(Settings, ApplyAfterAFailedReadStoresOnlyWhatTheUserChanged) {
    // None of these equals its default, so a default written over an unread row would show up as a
    // changed value.
    AppHarness h(withSettings({{"notificationEnabled", "false"}, {"notificationDelay", "30"}, {"AutoMode", "true"},
                               {"SensorMode", "true"}, {"vibro", "false"}, {"warm_up", "false"},
                               {"is_stretch", "false"}}));
    h.advance(500);
    ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
    h.advance(500);
    // The screen's reads are refused: it shows guesses, and says so.
    h.store().setFaultHook([](std::string_view sql) { return sql.starts_with("SELECT") ? SQLITE_BUSY : SQLITE_OK; });
    // The hook is set once the menu is open, so home has done its own reads undisturbed and the
    // refusals hit the settings screen.
    ASSERT_TRUE(h.tapText(h.ctx().str("settings")));
    h.advance(300);
    // Cleared before the user changes anything, so apply meets a working store.
    h.store().setFaultHook({});
    ASSERT_EQ(h.sceneName(), app::NotificationsScene::name);
    ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
    EXPECT_FALSE(h.popupShown()) << "one message for all the refused reads";

    tapWidget(h, *widget<engine::Switch>(h, "vibro"));
    // The shown state is a guess, so the expected value is whatever the switch shows after the
    // tap, not the opposite of the stored row.
    const bool vibroShown = widget<engine::Switch>(h, "vibro")->isOn();
    apply(h);

    EXPECT_EQ(h.setting("vibro"), vibroShown ? "true" : "false");
    EXPECT_EQ(h.setting("notificationEnabled"), "false");
    EXPECT_EQ(h.setting("notificationDelay"), "30");
    for (const char* key : {"AutoMode", "SensorMode"}) EXPECT_EQ(h.setting(key), "true") << key;
    for (const char* key : {"warm_up", "is_stretch"}) EXPECT_EQ(h.setting(key), "false") << key;
}

TEST(Settings, RemindersOffCancelsEveryPendingReminderAndKeepsTheNextTraining) {
    // Arbitrary values that are easy to recognise; turning reminders off must leave them as they
    // are.
    AppHarness h(withSettings({{"nextTrainingDay", "80"}, {"nextTrainingHour", "9"}}));
    const auto moment = app::nextTrainingMoment(h.ctx().platform.clock->wallSeconds(), 48);
    app::scheduleTrainingReminder(*h.ctx().notifications, *h.ctx().localize, moment);
    // One reminder has to be pending first, or the empty list after apply would mean nothing.
    ASSERT_EQ(h.fake().notifications->pendingList.size(), 1u);
    openSettings(h);
    tapWidget(h, *widget<engine::Switch>(h, "notificationEnabled"));
    apply(h);
    EXPECT_EQ(h.setting("notificationEnabled"), "false");
    EXPECT_TRUE(h.fake().notifications->pendingList.empty());
    // The last event must be the one that cancels everything, not the cancelling of a single
    // reminder.
    EXPECT_EQ(h.fake().notifications->history.back().kind, fakes::FakeNotifications::Event::Kind::cancelledAll);
    EXPECT_EQ(h.setting("nextTrainingDay"), "80");
    EXPECT_EQ(h.setting("nextTrainingHour"), "9");
}

TEST(Settings, TheIntervalStaysWithinOneAndSeventyTwoHours) {
    // `stored` is the row's text, `shown` the value the screen starts from, and `reached` the
    // value after `presses` taps on plus or minus.
    struct Case {
        const char* stored;
        int shown;
        bool plus;
        int presses;
        int reached;
    };
    // Steps stop at the ends: 2 less 3 gives 1, and 70 plus 5 gives 72. A stored value out of
    // range or not a number is replaced by 48 and not moved to the nearest end, so "200" starts at
    // 48 and one press gives 49.
    for (const Case& c : std::vector<Case>{{"2", 2, false, 3, 1}, {"70", 70, true, 5, 72}, {"200", 48, true, 1, 49},
                                           {"0", 48, false, 1, 47}, {"soon", 48, true, 1, 49}}) {
        AppHarness h(withSettings({{"notificationDelay", c.stored}}));
        openSettings(h);
        auto& stepper = *widget<engine::Stepper>(h, "notificationDelay");
        EXPECT_EQ(stepper.value(), c.shown) << c.stored;
        pressStepper(h, stepper, c.plus, c.presses);
        EXPECT_EQ(stepper.value(), c.reached) << c.stored;
        // The label goes through the formatter because the word for hours depends on the number,
        // as with 1 and 72.
        EXPECT_TRUE(h.shows(app::formatHoursLabel(*h.ctx().localize, c.reached))) << c.stored;
        apply(h);
        EXPECT_EQ(h.setting("notificationDelay"), std::to_string(c.reached)) << c.stored;
    }
}
