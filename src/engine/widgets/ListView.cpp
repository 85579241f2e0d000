/*
 * Stacks rows in the scroll content and turns touches on them into a delayed highlight or a tap.
 * Each insertion adds a group to the content and a record to rows_ under the same index, which the
 * group's touch handler keeps. Rows are therefore appended or all deleted together, and no index
 * shifts. A press sets the row's touch id and timer, and unpress clears both.
 */
#include "engine/widgets/ListView.h"

#include "engine/display/Rect.h"
#include "engine/input/TouchEvent.h"

namespace engine {

ListView::ListView(Scheduler& scheduler, ListViewOptions options)
    : ScrollView(scheduler, {options.width, options.height, ScrollAxes::vertical, options.bounce, options.background}),
      options_(std::move(options)) {}

void ListView::insertRow(float rowHeight) {
    const int index = rowCount();
    Group& group = content().add<Group>();
    // rowsHeight_ is the sum of the rows so far: after rows of 40 and 60, the next starts at y =
    // 100.
    group.setPosition(0, rowsHeight_);
    group.setSize(width, rowHeight);
    rowsHeight_ += rowHeight;
    auto& hitArea = group.add<Rect>(width, rowHeight);
    hitArea.setAnchor(0, 0);
    hitArea.fillColor.reset();
    hitArea.hitTestable = true;  // the whole row takes touches, whatever is drawn on it
    // Runs before the row is recorded, so rowCount() still equals index inside the callback. What
    // it draws lies under the highlight, which is added afterwards.
    if (options_.renderRow) options_.renderRow(group, index);
    Rect* highlight = nullptr;
    if (options_.pressColor) {
        highlight = &group.add<Rect>(width, rowHeight, *options_.pressColor);
        highlight->setAnchor(0, 0);
        highlight->visible = false;
    }
    rows_.push_back({&group, highlight, {}, {}});
    group.onTouch = [this, index](const TouchEvent& e) { return handleRowTouch(index, e); };
}

void ListView::deleteAllRows() {
    // The timers' callbacks hold bare highlight pointers, so they are cancelled before the content
    // is cleared.
    for (Row& r : rows_) scheduler().cancel(r.pressTimer);
    rows_.clear();
    rowsHeight_ = 0;
    content().clear();
}

bool ListView::isHighlighted(int index) const {
    // at() throws for an index out of range; a negative one becomes a huge size_t.
    const Row& r = rows_.at(size_t(index));
    return r.highlight && r.highlight->visible;
}

void ListView::unpress(Row& row) {
    row.touchId.reset();
    scheduler().cancel(row.pressTimer);
    row.pressTimer = {};
    if (row.highlight) row.highlight->visible = false;
}

bool ListView::handleRowTouch(int index, const TouchEvent& e) {
    // After a deletion and new insertions the index may be valid again for another row, so the
    // group is compared too.
    if (size_t(index) >= rows_.size() || rows_[size_t(index)].group != e.target) return false;  // a deleted row
    Row& row = rows_[size_t(index)];
    if (e.phase == TouchPhase::began) {
        // A touch that stops a gliding list only stops it.
        if (row.touchId || stopMotion()) return true;
        row.touchId = e.id;
        if (row.highlight) {
            Rect* highlight = row.highlight;
            row.pressTimer = scheduler().after(options_.pressDelayMs, [highlight] { highlight->visible = true; },
                                               highlight);
        }
        return true;
    }
    // A touch that only stopped a glide never set touchId, so its later phases end here.
    if (row.touchId != e.id || e.phase == TouchPhase::moved) return true;
    unpress(row);
    if (e.phase != TouchPhase::ended) return true;
    // Lifted on the row, where the list shows it (not scrolled out of its clip).
    const bool onRow = e.unclipped && row.group->localBox().contains(e.local);
    // The row is already unpressed and is not used after this call, since the action may delete
    // the rows. A copy of the callback is what runs.
    if (auto action = options_.onRowTap; onRow && action) action(index);
    return true;
}

}  // namespace engine
