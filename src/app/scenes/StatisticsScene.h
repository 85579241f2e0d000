#pragma once
#include <memory>
#include <string_view>

#include "app/AppScene.h"
#include "app/utils/historyChart.h"
#include "app/utils/statisticsData.h"

namespace app {

class Dropdown;

// What the statistics screen keeps for the whole run of the app: the tab and
// the period last chosen.
struct StatisticsRunState {
    int tab = 1;  // 1 all, 2 tests, 3 workouts
    StatisticsPeriod period = StatisticsPeriod::all;
};

// The history of trainings and tests as a chart, by tab and period; it only reads.
class StatisticsScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.statistics";

    StatisticsScene(AppContext& ctx, StatisticsRunState& run) : AppScene(ctx), run_(run) {}
    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase) override;

    HistoryChart* chart() { return chart_.get(); }

private:
    void addSummary(const std::vector<ChartEntry>& entries);
    void addTabs();
    void addPeriodButton(engine::Group& header);
    void reenter();

    StatisticsRunState& run_;
    std::unique_ptr<HistoryChart> chart_;
};

}  // namespace app
