/*
 * Seeds a harness app with history rows and a fixed wall clock, opens the statistics scene and
 * reads back what is on the stage: chart circles, info cards, header texts and log lines. The row
 * builders feed withHistory, whose options start the app on the chosen day; openStatistics then
 * switches scenes, and chartPoints walks the display tree to turn circles into stage positions and
 * colours. Time moves only through advance, so the waits decide whether a check sees an animation
 * under way or its end. Each harness is its own app with its own rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/data/store.h"
#include "app/scenes/StatisticsScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/dropdown.h"
#include "app/utils/statisticsData.h"
#include "engine/display/Circle.h"
#include "engine/display/Rect.h"
#include "support/AppHarness.h"

using app::HistoryRow;
using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

// Local noon of a calendar day, so that the local date is that day in any zone.
int64_t localNoon(int year, int month, int day) {
    // std::tm counts years from 1900 and months from 0, so 2026, 3, 20 becomes 126, 2, 20. The -1
    // lets mktime work out daylight saving for that day itself; a fixed 0 or 1 could move the
    // result by an hour.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return int64_t(std::mktime(&t));
}

// A test row carries the done flag "0" and an empty day, yet it must not be drawn as a failed
// workout: the colour test expects orange for it, not red.
HistoryRow test(const std::string& date, const std::string& value) { return {date, value, "program0", "", "0"}; }
HistoryRow training(const std::string& date, const std::string& value, int program, int day, bool done) {
    return {date, value, "program" + std::to_string(program), std::to_string(day), done ? "1" : "0"};
}
HistoryRow custom(const std::string& date, const std::string& value) { return {date, value, "Custom", "", "1"}; }

// A returning user with this history, today being the given local day.
AppHarnessOptions withHistory(std::vector<HistoryRow> rows, int64_t now = localNoon(2026, 3, 20)) {
    AppHarnessOptions o;
    // Both lambdas run only when a harness is built from the options, after this function has
    // returned, so they hold copies of now and rows; references would dangle.
    o.configure = [now](fakes::FakePlatformHandles& f) { f.clock->setWallSeconds(now); };
    o.seed = [rows](app::Store& s) {
        // With these two settings present, neither the game-services question nor the first-launch
        // guide covers the scene and takes the taps.
        s.insert(Table::settings, "gameserv", "false");
        s.insert(Table::settings, "firstView", "true");
        s.transaction([&rows](app::Batch& batch) {
            for (const auto& r : rows) batch.appendHistory(r);
        });
    };
    return o;
}

// Goes straight to the scene without the side menu. The 100 ms build the scene but do not finish
// its opening scroll, so tests that read settled positions wait another 1100 ms.
void openStatistics(AppHarness& h) {
    h.ctx().gotoScene(app::StatisticsScene::name);
    h.advance(100);
}

// A snapshot: position and colour are copied, while circle is a plain pointer into the scene's
// tree that owns nothing. Take the points again after a scroll or a rebuild.
struct Point {
    float x, y;  // stage coordinates of the centre
    engine::Color color;
    const engine::Circle* circle;
};

// The chart's circles in drawing order, also those scrolled out of sight.
std::vector<Point> chartPoints(AppHarness& h) {
    std::vector<Point> out;
    // A std::function, because the lambda has to call itself by name. The name check keeps out
    // other circles in the scene, and the fill colour is read without a test, so each chart point
    // must have one.
    std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& d) {
        if (auto* c = dynamic_cast<const engine::Circle*>(&d); c && c->name == "chartPoint") {
            const auto b = c->worldBounds();
            out.push_back({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, *c->fillColor, c});
        }
        if (d.isGroup())
            for (const auto& child : static_cast<const engine::Group&>(d).children()) walk(*child);
    };
    walk(h.runtime().scenes().current()->view());
    return out;
}

app::StatisticsScene& statistics(AppHarness& h) {
    // The cast to a reference throws std::bad_cast when another scene is current, so open the
    // statistics first.
    return dynamic_cast<app::StatisticsScene&>(*h.runtime().scenes().current());
}

// The height at which the lowest value shown is drawn. Stage y grows downwards, so a point's
// height above the axis is axisY minus its y.
float axisY(AppHarness& h) { return h.ctx().headerH + 0.6f * h.ctx().H; }

constexpr engine::Color kGreen{139, 195, 74}, kOrange{255, 152, 0}, kRed{244, 67, 54};

bool sameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The text of the info card that a tap on the point opened.
std::string openCard(AppHarness& h, const Point& p) {
    // The first text starting no more than 1 unit left of or above the point is taken as its card.
    // Cards of points further left or higher are thereby passed over, but one further right and
    // lower would match too, so the order of taps matters when several are open. Returns an empty
    // string when no card fits.
    h.tapAt(p.x, p.y);
    h.advance(300);
    for (const auto& t : h.textsContaining(h.ctx().str("total")))
        if (t.bounds.xMin >= p.x - 1 && t.bounds.yMin >= p.y - 1) return t.text;
    return {};
}

}  // namespace

TEST(Statistics, EmptyHistoryAndATestsTabWithoutTestsShowNoData) {
    {
        // The block ends this app before the second harness starts.
        AppHarness h(withHistory({}));
        openStatistics(h);
        EXPECT_TRUE(h.shows(h.ctx().str("nodata")));
        EXPECT_TRUE(h.shows(h.ctx().str("all_workouts")));
        EXPECT_TRUE(h.shows(h.ctx().str("test")));
        EXPECT_TRUE(h.shows(h.ctx().str("workouts")));
        EXPECT_TRUE(h.shows("all"));
        EXPECT_TRUE(chartPoints(h).empty());
    }
    // A workout counts on the first tab, so only the change to the tests tab may bring up the
    // no-data text.
    AppHarness h(withHistory({training("Mar 10 2026", "12", 1, 1, true)}));
    openStatistics(h);
    EXPECT_FALSE(h.shows(h.ctx().str("nodata")));
    ASSERT_TRUE(h.tapText(h.ctx().str("test")));
    h.advance(100);
    EXPECT_TRUE(h.shows(h.ctx().str("nodata")));
    EXPECT_TRUE(chartPoints(h).empty());
}

TEST(Statistics, OpenedFromTheSideMenuComesBackHome) {
    AppHarness h(withHistory({test("Mar 10 2026", "25")}));
    h.advance(500);
    ASSERT_EQ(h.sceneName(), app::HomeScene::name);
    ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
    h.advance(500);
    ASSERT_TRUE(h.tapText(h.ctx().str("ststsTitle")));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), app::StatisticsScene::name);
    EXPECT_TRUE(h.shows(h.ctx().str("nameApp")));
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), app::HomeScene::name);
}

TEST(Statistics, PointHeightsFollowTheValues) {
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::vector<float> heightsInScreens;  // above the axis, in screen heights
        std::string best, total;
    };
    // Heights are (value - lowest) / (highest - lowest) * 0.5: for 10, 30, 20 the last is 10 / 20
    // * 0.5 = 0.25. Equal values have a range of zero and must stay on the axis. In the last case
    // the range exceeds a signed 64-bit integer, and so does the sum after two rows, although the
    // final total fits again.
    const std::vector<Case> cases{
        {"one entry", {"25"}, {0}, "25", "25"},
        {"equal values", {"7", "7", "7"}, {0, 0, 0}, "7", "21"},
        {"10, 30, 20", {"10", "30", "20"}, {0, 0.5f, 0.25f}, "30", "60"},
        {"negative and huge", {"-1000000000000", "0", "1000000000000"}, {0, 0.25f, 0.5f}, "1000000000000", "0"},
        {"largest 64-bit values", {"9223372036854775807", "9223372036854775807", "-9223372036854775808"},
         {0.5f, 0.5f, 0}, "9223372036854775807", "9223372036854775806"},
    };
    for (const auto& c : cases) {
        std::vector<HistoryRow> rows;
        for (const auto& v : c.values) rows.push_back(test("Mar 10 2026", v));
        AppHarness h(withHistory(rows));
        openStatistics(h);
        h.advance(1100);
        const auto points = chartPoints(h);
        ASSERT_EQ(points.size(), c.values.size()) << c.name;
        const float H = h.ctx().H;
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(axisY(h) - points[i].y, c.heightsInScreens[i] * H, 1.0f) << c.name << " point " << i;
        // Differences between neighbours do not depend on how far the chart is scrolled. With one
        // entry the loop has nothing to compare.
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_NEAR(points[i].x - points[i - 1].x, 48 * h.ctx().dp, 0.5f) << c.name;
        EXPECT_TRUE(h.shows(c.best)) << c.name;
        EXPECT_TRUE(h.shows(c.total)) << c.name;
        EXPECT_TRUE(h.showsImage("images/best.png")) << c.name;
        EXPECT_TRUE(h.showsImage("images/total.png")) << c.name;
    }
}

// Chooses a period in the header's drop-down.
void choosePeriod(AppHarness& h, const std::string& current, const std::string& wanted) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the old
    // period.
    ASSERT_TRUE(h.tapText(current));
    h.advance(200);
    // The button's own label and the entry of the same word: the entry lies on top.
    ASSERT_TRUE(h.tapText(wanted));
    h.advance(200);
}

// Pads the day to two digits: 5 gives "Mar 05 2026".
std::string marchDate(int day) { return (day < 10 ? "Mar 0" : "Mar ") + std::to_string(day) + " 2026"; }

TEST(Statistics, WeekNeverReachesIntoThePreviousMonth) {
    struct Case {
        int today;
        const char* period;
        int first;  // first day of March shown; the last is today
    };
    // A week is today and the seven days before it, cut at the 1st: on the 20th it starts on the
    // 13th, while on the 3rd it would start in February and so begins on the 1st. A month runs
    // from the 1st to today, not over thirty days.
    for (const Case& c : std::vector<Case>{{3, "week", 1}, {20, "week", 13}, {20, "month", 1}}) {
        // Rows that must stay out: two from late February and one from March of the year before,
        // whose 999 would become the best value if only month and day were compared.
        std::vector<HistoryRow> rows{test("Feb 25 2026", "25"), test("Feb 28 2026", "28"), test("Mar 05 2025", "999")};
        for (int day = 1; day <= c.today; ++day) rows.push_back(test(marchDate(day), std::to_string(100 + day)));
        AppHarness h(withHistory(rows, localNoon(2026, 3, c.today)));
        openStatistics(h);
        choosePeriod(h, "all", c.period);
        EXPECT_EQ(h.sceneName(), app::StatisticsScene::name);
        EXPECT_TRUE(h.shows(c.period));
        h.advance(1100);
        // For the 20th and "week" that is 20 - 13 + 1 = 8 points, with 120 as best and 113 + ... +
        // 120 = 932 as total.
        EXPECT_EQ(chartPoints(h).size(), size_t(c.today - c.first + 1)) << c.today << " " << c.period;
        // Best is the last day's value, total the sum of the days shown.
        int sum = 0;
        for (int day = c.first; day <= c.today; ++day) sum += 100 + day;
        EXPECT_TRUE(h.shows(std::to_string(100 + c.today))) << c.today;
        EXPECT_TRUE(h.shows(std::to_string(sum))) << c.today;
    }
}

TEST(Statistics, PointsAreColouredByOutcomeAndTheirCardsTellWhatTheyWere) {
    AppHarness h(withHistory({test("Mar 01 2026", "20"), custom("Mar 02 2026", "44"),
                              training("Mar 03 2026", "31", 7, 4, false), training("Mar 04 2026", "35", 7, 4, true)}));
    openStatistics(h);
    h.advance(1100);
    auto points = chartPoints(h);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(sameColor(points[0].color, kOrange));
    EXPECT_TRUE(sameColor(points[1].color, kGreen));
    EXPECT_TRUE(sameColor(points[2].color, kRed));
    EXPECT_TRUE(sameColor(points[3].color, kGreen));

    const auto& c = h.ctx();
    // Only the numbered workout has a day line; the custom and test rows have an empty day. Point
    // 0 has the lowest value and lies on the axis, so the cards opened before it start higher and
    // are not mistaken for its own.
    EXPECT_EQ(openCard(h, points[1]), c.str("total") + "44\n" + c.str("Custom"));
    EXPECT_EQ(openCard(h, points[2]), c.str("total") + "31\n" + c.str("program7") + "\n" + "Day 4");
    EXPECT_EQ(openCard(h, points[0]), c.str("total") + "20\n" + c.str("program0"));
    // Several cards stay open at once; a tap on an open card closes it in 500 ms.
    EXPECT_EQ(h.textsContaining(c.str("total")).size(), 3u);
    const auto card = h.findText(c.str("total") + "20\n" + c.str("program0"));
    ASSERT_TRUE(card);
    // Aims at the far corner of the text, away from the circle, because a tap on the circle would
    // take the quicker way of closing.
    h.tapAt(card->bounds.xMax - 4, card->bounds.yMax - 2);
    h.advance(300);
    EXPECT_TRUE(h.shows(c.str("total") + "20\n" + c.str("program0")));  // still shrinking
    h.advance(300);
    EXPECT_FALSE(h.shows(c.str("total") + "20\n" + c.str("program0")));
    // A tap on the circle of an open card closes it in 200 ms.
    points = chartPoints(h);
    // Up and left of the centre, since the card's text starts right and below: the tap should meet
    // the circle, not the card.
    h.tapAt(points[1].x - 6, points[1].y - 6);
    h.advance(250);
    EXPECT_FALSE(h.shows(c.str("total") + "44\n" + c.str("Custom")));
    EXPECT_EQ(h.textsContaining(c.str("total")).size(), 1u);
}

TEST(Statistics, ALongHistoryOpensScrolledToItsLatestEntries) {
    std::vector<HistoryRow> rows;
    // The days wrap around within 1 to 20, so no row is dated after today, Mar 20.
    for (int i = 1; i <= 30; ++i) rows.push_back(test(marchDate(1 + i % 20), std::to_string(i)));
    AppHarness h(withHistory(rows));
    openStatistics(h);
    auto& view = statistics(h).chart()->view();
    EXPECT_GT(view.maxOffset().x, 0);
    // At 600 ms after opening the scroll is still running; at 1200 ms it must rest exactly at the
    // end.
    h.advance(500);
    EXPECT_LT(view.scrollOffset().x, view.maxOffset().x);
    h.advance(600);
    EXPECT_FLOAT_EQ(view.scrollOffset().x, view.maxOffset().x);
    const auto points = chartPoints(h);
    ASSERT_FALSE(points.empty());
    // The last point is on screen, the first is not.
    EXPECT_LT(points.back().x, h.ctx().W);
    EXPECT_GT(points.back().x, h.ctx().W / 2);
    EXPECT_TRUE(h.shows("30"));
    EXPECT_LT(points.front().x, 0);
}

TEST(Statistics, TabAndPeriodStayChosenForTheRun) {
    // One point is left only if both choices hold: the month alone would leave 40 and 12, the
    // tests tab alone 40 and 33.
    AppHarness h(withHistory({test("Mar 19 2026", "40"), training("Mar 20 2026", "12", 1, 1, true),
                              test("Feb 19 2026", "33")}));
    openStatistics(h);
    choosePeriod(h, "all", "month");
    ASSERT_TRUE(h.tapText(h.ctx().str("test")));
    h.advance(100);
    EXPECT_EQ(chartPoints(h).size(), 1u);
    h.keyPress("back");
    h.advance(400);
    ASSERT_EQ(h.sceneName(), app::HomeScene::name);
    openStatistics(h);
    EXPECT_TRUE(h.shows("month"));
    EXPECT_EQ(chartPoints(h).size(), 1u);
    EXPECT_TRUE(h.shows("40"));
    // The selected tab is the taller one with the larger label.
    const auto selected = h.findText(h.ctx().str("test")), other = h.findText(h.ctx().str("workouts"));
    ASSERT_TRUE(selected && other);
    EXPECT_GT(selected->object->style().size, other->object->style().size);
}

TEST(Statistics, TheDropDownOpensClosesAndNeedsItsButton) {
    AppHarness h(withHistory({test("Mar 19 2026", "40")}));
    openStatistics(h);
    ASSERT_TRUE(h.tapText("all"));
    h.advance(200);
    EXPECT_TRUE(h.shows("week"));
    EXPECT_TRUE(h.shows("month"));
    // A tap on the dimmed screen closes it and changes nothing.
    h.tapAt(h.ctx().centerX, h.ctx().H * 0.8f);
    h.advance(200);
    EXPECT_FALSE(h.shows("week"));
    EXPECT_TRUE(h.shows("all"));
    EXPECT_EQ(chartPoints(h).size(), 1u);

    // Cleared first, so that the message found below comes from this create call, which must
    // return null and add nothing to the group.
    h.log().clear();
    engine::Group scratch;
    EXPECT_EQ(app::Dropdown::create(h.ctx(), scratch, {}), nullptr);
    EXPECT_TRUE(h.log().contains("Invalid toggle button"));
    EXPECT_EQ(scratch.numChildren(), 0u);
}

TEST(Statistics, BadRowsAreLeftOutWithALogLine) {
    // Three of the ten rows are good: 25, -3 and +4, which is shown as 4. Three have unreadable
    // dates and four have bad values, among them a twenty-digit number too large for 64 bits,
    // which makes the seven log lines expected below.
    AppHarness h(withHistory({test("Mar 10 2026", "25"), test("10.03.2026", "11"), test("", "12"),
                              test("March", "13"), test("Mar 11 2026", "2.5"), test("Mar 11 2026", "many"),
                              test("Mar 11 2026", ""), test("Mar 11 2026", "99999999999999999999"),
                              test("Mar 12 2026", "-3"), test("Mar 12 2026", "+4")}));
    openStatistics(h);
    h.advance(1100);
    const auto points = chartPoints(h);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_TRUE(h.shows("25"));
    EXPECT_TRUE(h.shows("-3"));
    EXPECT_TRUE(h.shows("4"));
    int logged = 0;
    // Each matching line adds 1, so a row logged twice would fail the count as well.
    for (const auto& line : h.log().lines()) logged += line.find("left out") != std::string::npos;
    EXPECT_EQ(logged, 7);
    EXPECT_TRUE(h.log().contains("\"10.03.2026\" is not month, day and year"));
    EXPECT_TRUE(h.log().contains("\"2.5\" is not a whole number"));
}

TEST(Statistics, ALongHistoryBuildsOnlyWhatIsInView) {
    std::vector<HistoryRow> rows;
    for (int i = 0; i < 10000; ++i) rows.push_back(training(marchDate(1 + i % 20), std::to_string(i % 97), 3, 2, i % 3 != 0));
    AppHarness h(withHistory(rows));
    openStatistics(h);
    auto* chart = statistics(h).chart();
    ASSERT_NE(chart, nullptr);
    // The built points are a range whose end is one past the last, so the difference is their
    // number. After the scroll the end equals the row count while the range stays short, so the
    // early points are not kept along the way.
    EXPECT_LT(chart->endBuilt() - chart->firstBuilt(), 60u);
    h.advance(1100);
    EXPECT_EQ(chart->endBuilt(), 10000u);
    EXPECT_LT(chart->endBuilt() - chart->firstBuilt(), 60u);
    const auto points = chartPoints(h);
    EXPECT_LT(points.size(), 60u);
    // Dragging back builds the points that come into view.
    const float y = h.ctx().headerH + 0.2f * h.ctx().H;
    // Each drag runs rightwards, which moves the chart back towards older entries, at a height
    // above the axis and inside the chart.
    for (int i = 0; i < 5; ++i) h.drag(100, y, h.ctx().W - 100, y, 100);
    h.advance(600);
    const float offset = chart->view().scrollOffset().x;
    EXPECT_LT(offset, chart->view().maxOffset().x - 2 * h.ctx().W);
    bool inView = false;
    // The walk also returns circles outside the screen, so a non-empty list would prove nothing;
    // at least one must lie between the edges.
    for (const auto& p : chartPoints(h)) inView |= p.x > 0 && p.x < h.ctx().W;
    EXPECT_TRUE(inView);
}
