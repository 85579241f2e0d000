/*
 * Reads the history, reduces it to the entries for the chosen period and tab, and shows them as a
 * chart with the best value and the sum below it, or a notice when there are none. Tab and period
 * are held in a StatisticsRunState outside the scene, so they survive its rebuilding. Nothing is
 * updated in place: a tap on a tab or a period writes the new choice there and enters the same
 * scene again, and create then draws everything from that state.
 */
#include "app/scenes/StatisticsScene.h"

#include <algorithm>

#include "app/data/store.h"
#include "app/utils/dropdown.h"
#include "app/utils/historyDate.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

namespace {

constexpr int kScrollToEndMs = 1000;
constexpr float kTabDp = 48, kSelectedTabDp = 52, kTabFontDp = 14, kSelectedTabFontDp = 18;
constexpr float kSummaryIconDp = 28, kSummaryFontDp = 20;
constexpr Color kTabFill = Color::rgb(0x81C784), kSelectedTabFill = Color::rgb(0x388E3C);

// The sum of every value, exactly: 64-bit values summed in 128 bits cannot overflow.
std::string sumText(const std::vector<ChartEntry>& entries) {
    __extension__ using Wide = __int128;
    Wide sum = 0;
    for (const auto& e : entries) sum += e.value;
    // Taken before the loop, which brings the sum down to zero and so loses the sign.
    const bool negative = sum < 0;
    std::string digits;
    // In C++ the remainder of a negative number is negative or zero, so each digit is negated
    // instead of the whole sum. For -25 the remainders are -5 and -2, the text becomes "52-", and
    // reversing it gives "-25". The do-while form lets a sum of zero still produce "0".
    do {
        const int digit = int(sum % 10);
        digits.push_back(char('0' + (negative ? -digit : digit)));
        sum /= 10;
    } while (sum != 0);
    if (negative) digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

}  // namespace

void StatisticsScene::create(const nlohmann::json&) {
    Group& v = view();
    addBackground(ctx, v);
    const std::string today = historyDate(ctx.platform.clock->wallSeconds());
    const auto categories = loadStatistics(ctx.store.readHistory(), run_.period, today, ctx.log);
    const auto& entries = categories.forTab(run_.tab);
    // The summary must stay in the other branch: it dereferences the largest element, which an
    // empty list does not have. Tabs and header are added in both cases, so the user can still
    // switch to a selection with data.
    if (entries.empty()) {
        TextStyle style{ctx.fontReg, 20 * ctx.dp, palette::grey};
        auto& nodata = v.add<Text>(ctx.fonts(), ctx.str("nodata"), style);
        nodata.setPosition(ctx.centerX, ctx.centerY);
    } else {
        chart_ = std::make_unique<HistoryChart>(ctx, v, ctx.headerH, entries);
        addSummary(entries);
    }
    addTabs();
    auto& header = addHeader(ctx, v, ctx.str("nameApp"), [this] { leaveForHome(); });
    addPeriodButton(header);
}

void StatisticsScene::show(ScenePhase phase) {
    // Waits until the scene has fully appeared before scrolling to the end. There is no chart when
    // the selection had no entries.
    if (phase == ScenePhase::did && chart_) chart_->view().scrollToEnd(kScrollToEndMs);
}

void StatisticsScene::addSummary(const std::vector<ChartEntry>& entries) {
    const float dp = ctx.dp, icon = kSummaryIconDp * dp;
    // The figures are centred in the band between the chart area and the taller, selected tab.
    // With a height of 800, a header of 56 and dp = 1, the band runs from 616 to 748 and y is 682.
    const float top = ctx.headerH + 0.7f * ctx.H, bottom = ctx.H - kSelectedTabDp * dp;
    const float y = (top + bottom) / 2;
    const int64_t best =
        std::max_element(entries.begin(), entries.end(), [](const ChartEntry& a, const ChartEntry& b) {
            return a.value < b.value;
        })->value;
    auto addFigure = [&](const char* picture, const std::string& text, float left, float room) {
        auto& image = view().add<Image>(picture, icon, icon);
        image.setPosition(left + icon / 2, y);
        auto& label = view().add<Text>(ctx.fonts(), text, TextStyle{ctx.fontMed, kSummaryFontDp * dp, palette::darkGrey});
        // The text gets what the icon and the gaps leave of the room; a large sum is shrunk to fit
        // it.
        shrinkToFit(label, room - icon - 8 * dp, icon * 2, 10 * dp);
        label.setAnchor(0, 0.5f);
        label.setPosition(left + icon + 6 * dp, y);
    };
    const float margin = 16 * dp;
    // Each figure has its own half. With a width of 360 and dp = 1 the first has 16 to 164 and the
    // second 180 to 344.
    addFigure("images/best.png", std::to_string(best), margin, ctx.centerX - 2 * margin);
    addFigure("images/total.png", sumText(entries), ctx.centerX, ctx.centerX - margin);
}

void StatisticsScene::addTabs() {
    const float dp = ctx.dp, tabW = ctx.W / 3;
    // In the order of the tab numbers 1 to 3 kept in the run state, since tab - 1 is the index
    // here.
    const char* keys[] = {"all_workouts", "test", "workouts"};
    for (int tab = 1; tab <= 3; ++tab) {
        const bool selected = tab == run_.tab;
        const float h = (selected ? kSelectedTabDp : kTabDp) * dp;
        auto& face = view().add<Rect>(tabW, h, selected ? kSelectedTabFill : kTabFill);
        // Anchored at the bottom left, so the taller selected tab rises above its neighbours while
        // all of them stand on the screen edge.
        face.setAnchor(0, 1);
        face.setPosition(tabW * float(tab - 1), ctx.H);
        face.name = "tab" + std::to_string(tab);
        face.onTap = [this, tab] {
            // The choice has to be stored before the scene is entered again, because create reads
            // it from there.
            run_.tab = tab;
            reenter();
        };
        TextStyle style{ctx.fontMed, (selected ? kSelectedTabFontDp : kTabFontDp) * dp, palette::white};
        auto& label = view().add<Text>(ctx.fonts(), ctx.str(keys[tab - 1]), style);
        shrinkToFit(label, tabW - 8 * dp, h, 9 * dp);
        label.setPosition(face.x + tabW / 2, ctx.H - h / 2);
    }
}

void StatisticsScene::addPeriodButton(Group& header) {
    const float dp = ctx.dp;
    const float x = ctx.W - 24 * dp, y = ctx.headerH / 2, w = 64 * dp;
    auto& face = header.add<Rect>(w, 28 * dp, Color::rgb(0xFFFFFF, 60), 6 * dp);
    face.setAnchor(1, 0.5f);
    face.setPosition(x + 10, y);
    face.name = "periodButton";
    auto& label = header.add<Text>(ctx.fonts(), std::string(periodWord(run_.period)),
                                   TextStyle{ctx.fontMed, 14 * dp, palette::white});
    // The face is anchored at its right edge, so half its width to the left of its x is its
    // centre.
    label.setPosition(face.x - w / 2, y);

    DropdownOptions options{.x = x, .y = y, .width = w, .marginTop = 8 * dp, .padding = 4 * dp};
    for (StatisticsPeriod period : {StatisticsPeriod::week, StatisticsPeriod::month, StatisticsPeriod::all})
        options.options.push_back({.title = std::string(periodWord(period)), .action = [this, period] {
                                       run_.period = period;
                                       reenter();
                                   }});
    // Links the dropdown to the button just drawn, so the face carries no tap handler of its own
    // here.
    options.toggleButton = &face;
    Dropdown::create(ctx, view(), std::move(options));
}

void StatisticsScene::reenter() { ctx.gotoScene(name); }

}  // namespace app
