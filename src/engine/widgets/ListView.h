#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/anim/Scheduler.h"
#include "engine/widgets/ScrollView.h"

namespace engine {

class Rect;

struct ListViewOptions {
    float width = 0, height = 0;
    // Draws row `index` into its group, which is width × row height with its origin at the row's top-left.
    std::function<void(Group& row, int index)> renderRow;
    // A touch that ended on the row without the list being dragged.
    std::function<void(int index)> onRowTap;
    // Laid over a pressed row once the touch has lasted pressDelayMs; none: no highlight.
    std::optional<Color> pressColor;
    int pressDelayMs = 70;
    ScrollBounce bounce = ScrollBounce::bounce;
    std::optional<Color> background;
};

// A vertical list of rows stacked from the top, each drawn once by the
// callback when it is inserted. Scrolling the list never taps or highlights a
// row: the highlight waits for the press delay, and a drag takes the touch away.
class ListView : public ScrollView {
public:
    ListView(Scheduler& scheduler, ListViewOptions options);

    void insertRow(float rowHeight);
    void deleteAllRows();
    int rowCount() const { return int(rows_.size()); }
    bool isHighlighted(int index) const;

private:
    struct Row {
        Group* group;
        Rect* highlight;
        TimerHandle pressTimer;
        std::optional<int> touchId;
    };
    bool handleRowTouch(int index, const TouchEvent& e);
    void unpress(Row& row);

    ListViewOptions options_;
    std::vector<Row> rows_;
    float rowsHeight_ = 0;
};

}  // namespace engine
