#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "app/utils/statisticsData.h"
#include "engine/display/Group.h"
#include "engine/widgets/ScrollView.h"

namespace app {

struct AppContext;

// The line chart of the statistics screen in a view that scrolls sideways: one
// coloured circle per entry, grey joins, the value and date labels turned along
// the axes, and an info card per circle that a tap opens and closes. Only the
// entries near the visible part are built, so a long history opens and scrolls
// as quickly as a short one.
class HistoryChart {
public:
    static constexpr int kGrowMs = 200, kShrinkMs = 500, kCloseFromCircleMs = 200;

    // The view sits at (0, top) of the parent, as wide as the screen and 70 % of its height.
    HistoryChart(AppContext& ctx, engine::Group& parent, float top, std::vector<ChartEntry> entries);

    engine::ScrollView& view() { return *view_; }
    // Centre of entry i's circle in the chart's content.
    engine::Vec2 pointAt(size_t i) const;
    // Which entries have their display objects built now.
    size_t firstBuilt() const { return first_; }
    size_t endBuilt() const { return end_; }

private:
    enum class Card { growing, shown, shrinking };
    struct Built {
        engine::Ref<engine::DisplayObject> circle, date, join, card;
    };

    void addAxes();
    void addValueLabels();
    void updateWindow();
    void build(size_t i);
    void unbuild(size_t i);
    void tapCircle(size_t i);
    void showCard(size_t i);
    void hideCard(size_t i, int ms);
    engine::Group& cardFor(size_t i);

    AppContext& ctx_;
    std::vector<ChartEntry> entries_;
    engine::ScrollView* view_ = nullptr;
    engine::Group *joins_ = nullptr, *labels_ = nullptr, *circles_ = nullptr, *cards_ = nullptr;
    int64_t min_ = 0, max_ = 0;
    double delta_ = 0;
    size_t first_ = 0, end_ = 0;
    std::map<size_t, Built> built_;
    std::map<size_t, Card> cardState_;  // cards not listed are hidden
};

}  // namespace app
