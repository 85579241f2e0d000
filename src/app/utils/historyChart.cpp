/*
 * Draws a sideways scrolling chart of values, with objects for points only near the visible
 * stretch. The constructor fixes the scale and lays out the axes and value labels once; after that
 * each scroll runs updateWindow(), which builds points coming into range and removes those leaving
 * it. built_ refers to the objects that exist now, while cardState_ outlives them, so that an open
 * card can return with its point. Taps are also decided by cardState_.
 */
#include "app/utils/historyChart.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/AppContext.h"
#include "app/utils/uikit.h"
#include "engine/display/Circle.h"
#include "engine/display/Line.h"
#include "engine/display/Rect.h"
#include "engine/display/Text.h"

namespace app {

using namespace engine;

namespace {

constexpr float kStepDp = 48, kRadiusDp = 12, kAxisPx = 4, kAxisOverhangDp = 24, kDateBelowDp = 24;
constexpr float kCardW = 96, kCardH = 52, kCardPadDp = 4;
constexpr float kLabelRotation = -45;
// Value labels closer than this on the vertical axis would be drawn over each other.
constexpr float kLabelBucketDp = 2;
constexpr Color kCompleted{139, 195, 74}, kTest{255, 152, 0}, kFailed{244, 67, 54};
constexpr Color kJoin = Color::rgb(0x9E9E9E), kCardFill = Color::rgb(0xDCEDC8);
constexpr float kStartScale = 0.1f, kGoneScale = 0.001f;

// The result is tested first, so a "program0" entry with result "1" gets the completed colour, not
// the test one.
Color pointColor(const ChartEntry& e) {
    if (e.result == "1") return kCompleted;
    if (e.program == "program0") return kTest;
    return kFailed;
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

HistoryChart::HistoryChart(AppContext& ctx, Group& parent, float top, std::vector<ChartEntry> entries)
    : ctx_(ctx), entries_(std::move(entries)) {
    const auto [lo, hi] = std::minmax_element(entries_.begin(), entries_.end(),
                                              [](const ChartEntry& a, const ChartEntry& b) { return a.value < b.value; });
    // With no entries both iterators are the end and must not be read.
    if (lo != entries_.end()) {
        min_ = lo->value;
        max_ = hi->value;
    }
    // In double: the difference of two 64-bit values may not fit 64 bits.
    const double span = double(max_) - double(min_);
    // Pixels per unit, so that the values span half the screen height: with H 800 and values from
    // 10 to 50 it is 400 / 40 = 10. Equal values get 0 and all lie on the axis.
    delta_ = span > 0 ? 0.5 * ctx.H / span : 0;

    ScrollViewOptions options{.width = ctx.W, .height = 0.7f * ctx.H, .axes = ScrollAxes::horizontal};
    options.onScroll = [this] { updateWindow(); };
    view_ = &parent.add<ScrollView>(ctx.scheduler(), std::move(options));
    view_->setPosition(0, top);
    Group& content = view_->content();
    addAxes();
    // The order of these groups is the drawing order, from the joins at the bottom to the cards on
    // top. All four must exist before the labels and the first window are built.
    joins_ = &content.add<Group>();
    labels_ = &content.add<Group>();
    circles_ = &content.add<Group>();
    cards_ = &content.add<Group>();
    addValueLabels();
    updateWindow();
}

Vec2 HistoryChart::pointAt(size_t i) const {
    const float dp = ctx_.dp;
    const double rise = delta_ * (double(entries_[i].value) - double(min_));
    // y grows downwards: the lowest value lies on the axis at 0.6 H and the highest at 0.1 H.
    return {0.12f * ctx_.W + kStepDp * dp * float(i), float(0.6 * ctx_.H - rise)};
}

void HistoryChart::addAxes() {
    const float dp = ctx_.dp, axisY = 0.6f * ctx_.H, axisX = 0.1f * ctx_.W;
    // Without entries the horizontal axis has no length, and pointAt() is not asked for a last
    // point that does not exist.
    const float end = entries_.empty() ? axisX : pointAt(entries_.size() - 1).x + kAxisOverhangDp * dp;
    Group& content = view_->content();
    auto& horizontal = content.add<Rect>(end - axisX, kAxisPx, palette::red);
    horizontal.setAnchor(0, 0.5f);
    horizontal.setPosition(axisX, axisY);
    auto& vertical = content.add<Rect>(kAxisPx, axisY - kAxisOverhangDp * dp, palette::red);
    vertical.setAnchor(0.5f, 0);
    vertical.setPosition(axisX, kAxisOverhangDp * dp);
}

void HistoryChart::addValueLabels() {
    const float dp = ctx_.dp;
    const TextStyle style{ctx_.fontReg, ctx_.fontH / 2, palette::darkGrey};
    std::set<long> taken;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const float y = pointAt(i).y;
        // The first entry in a bucket keeps the label. With dp 2 a bucket is 4 px: y 100 and 101
        // both round to 25 and share one label, while 103 rounds to 26 and gets its own.
        if (!taken.insert(std::lround(y / (kLabelBucketDp * dp))).second) continue;
        auto& label = labels_->add<Text>(ctx_.fonts(), std::to_string(entries_[i].value), style);
        // Long numbers shrink so that, turned, they stay left of the axis.
        shrinkToFit(label, 0.08f * ctx_.W / 0.75f, ctx_.H, 5 * dp);
        // Hung by its right end: the longest text allowed, about 0.107 W, reaches some 0.075 W to
        // the left when turned by 45 degrees, within the 0.08 W there is.
        label.setAnchor(1, 0.5f);
        label.rotation = kLabelRotation;
        label.setPosition(0.08f * ctx_.W, y);
    }
}

void HistoryChart::updateWindow() {
    if (entries_.empty()) return;
    const float step = kStepDp * ctx_.dp, offset = view_->scrollOffset().x;
    const float firstX = 0.12f * ctx_.W;
    auto indexAt = [&](float x) {
        // Clamped while still a float, since converting a negative float to size_t is undefined.
        // The result can be entries_.size(), one past the last point.
        return size_t(std::clamp(std::floor((x - firstX) / step), 0.f, float(entries_.size())));
    };
    // What the view shows, with room for an open card reaching in from the left.
    const size_t needFirst = indexAt(offset - (kCardW + kRadiusDp) * ctx_.dp);
    // The end is exclusive, and one point beyond the edge is included because its circle can reach
    // into view. If the edge is 9.4 steps past the first point, the index is 9 and the end 11, so
    // point 10 is built too.
    const size_t needEnd = std::min(entries_.size(), indexAt(offset + ctx_.W) + 2);
    const bool anyBuilt = end_ > first_;
    if (anyBuilt && needFirst >= first_ && needEnd <= end_) return;
    // A short scroll finds a screen's width more built on each side. After a jump
    // past everything built (the scroll to the end, a long fling) only what is in
    // view is built: the next frame is likely to jump again.
    const bool jumped = anyBuilt && (needFirst >= end_ || needEnd <= first_);
    const size_t first = jumped ? needFirst : indexAt(offset - ctx_.W - (kCardW + kRadiusDp) * ctx_.dp);
    const size_t end = jumped ? needEnd : std::min(entries_.size(), indexAt(offset + 2 * ctx_.W) + 2);
    for (auto it = built_.begin(); it != built_.end();) {
        if (it->first < first || it->first >= end) {
            // Must come before the erase, as unbuild() finds the objects through built_[i].
            unbuild(it->first);
            it = built_.erase(it);
        } else {
            ++it;
        }
    }
    for (size_t i = first; i < end; ++i)
        if (!built_.contains(i)) build(i);
    first_ = first;
    end_ = end;
}

void HistoryChart::build(size_t i) {
    const float dp = ctx_.dp;
    const ChartEntry& e = entries_[i];
    const Vec2 p = pointAt(i);
    Built b;
    // A join belongs to the point on its left, so the last point has none.
    if (i + 1 < entries_.size()) {
        const Vec2 q = pointAt(i + 1);
        auto& join = joins_->add<Line>(q.x - p.x, q.y - p.y, dp, kJoin);
        join.setPosition(p.x, p.y);
        b.join = join.ref();
    }
    auto& date = labels_->add<Text>(ctx_.fonts(), e.date, TextStyle{ctx_.fontReg, ctx_.fontH / 2, palette::darkGrey});
    date.rotation = kLabelRotation;
    date.setPosition(p.x, 0.6f * ctx_.H + kDateBelowDp * dp);
    b.date = date.ref();

    auto& point = circles_->add<Group>();
    point.setPosition(p.x, p.y);
    auto& circle = point.add<Circle>(kRadiusDp * dp, pointColor(e));
    circle.name = "chartPoint";
    circle.onTap = [this, i] { tapCircle(i); };
    auto& number = point.add<Text>(ctx_.fonts(), std::to_string(e.value), TextStyle{ctx_.fontMed, 12 * dp, palette::white});
    shrinkToFit(number, 2 * (kRadiusDp - 1) * dp, 2 * kRadiusDp * dp, 5 * dp);
    b.circle = point.ref();
    // Stored before the card is restored, because cardFor() looks up this record and puts the
    // card's reference into it.
    built_[i] = b;

    // A card that was open before it scrolled out of reach opens again as it was.
    if (const auto state = cardState_.find(i); state != cardState_.end()) {
        // A card that was closing stays closed. Its state has to go, or tapCircle() would keep
        // ignoring the circle.
        if (state->second == Card::shrinking) {
            cardState_.erase(state);
        } else {
            state->second = Card::shown;
            cardFor(i).visible = true;
        }
    }
}

// Removes what is on screen but leaves cardState_ alone, which is how build() knows to reopen a
// card. Some references are empty: the card is made on demand, and the last point has no join.
void HistoryChart::unbuild(size_t i) {
    Built& b = built_[i];
    for (auto* ref : {&b.circle, &b.date, &b.join, &b.card})
        if (auto* o = ref->get()) o->removeSelf();
}

// Makes the card at its first use and returns the same one while it exists. A new card is hidden,
// and the caller decides when it shows. The point must be built already.
Group& HistoryChart::cardFor(size_t i) {
    Built& b = built_[i];
    if (auto* existing = b.card.get()) return static_cast<Group&>(*existing);
    const float dp = ctx_.dp;
    const ChartEntry& e = entries_[i];
    auto& card = cards_->add<Group>();
    const Vec2 p = pointAt(i);
    card.setPosition(p.x, p.y);
    card.visible = false;
    auto& bg = card.add<Rect>(kCardW * dp, kCardH * dp, kCardFill, 4 * dp);
    bg.setAnchor(0, 0);
    bg.onTap = [this, i] {
        if (auto state = cardState_.find(i); state != cardState_.end() && state->second == Card::shown)
            hideCard(i, kShrinkMs);
    };
    std::string text = ctx_.str("total") + std::to_string(e.value) + "\n" + ctx_.str(e.program);
    // Trimming first leaves exactly one space before the number, whether or not the translated
    // word ends in blanks.
    if (!e.day.empty()) text += "\n" + withoutTrailingBlanks(ctx_.str("day")) + " " + e.day;
    TextStyle style{ctx_.fontReg, 12 * dp, palette::darkGrey};
    auto& lines = card.add<Text>(ctx_.fonts(), text, style);
    shrinkToFit(lines, (kCardW - 2 * kCardPadDp) * dp, (kCardH - 2 * kCardPadDp) * dp, 6 * dp);
    lines.setAnchor(0, 0);
    lines.setPosition(kCardPadDp * dp, kCardPadDp * dp);
    b.card = card.ref();
    return card;
}

// No state means closed, so the tap opens the card. While it is growing or shrinking the tap does
// nothing.
void HistoryChart::tapCircle(size_t i) {
    const auto state = cardState_.find(i);
    if (state == cardState_.end())
        showCard(i);
    else if (state->second == Card::shown)
        hideCard(i, kCloseFromCircleMs);
}

void HistoryChart::showCard(size_t i) {
    Group& card = cardFor(i);
    cardState_[i] = Card::growing;
    card.visible = true;
    // Points are 48 dp apart and cards 96 dp wide, so neighbouring open cards overlap; the latest
    // one goes on top.
    card.toFront();
    card.xScale = card.yScale = kStartScale;
    ctx_.scheduler().cancelTweensOf(card);
    ctx_.scheduler().tween(card, {.xScale = 1.f, .yScale = 1.f},
                           {.timeMs = kGrowMs, .easing = Easing::inQuart, .onComplete = [this, i] {
                                cardState_[i] = Card::shown;
                            }});
}

void HistoryChart::hideCard(size_t i, int ms) {
    Group& card = cardFor(i);
    cardState_[i] = Card::shrinking;
    ctx_.scheduler().cancelTweensOf(card);
    ctx_.scheduler().tween(card, {.xScale = kGoneScale, .yScale = kGoneScale},
                           {.timeMs = ms, .easing = Easing::outQuart, .onComplete = [this, i, &card] {
                                card.visible = false;
                                card.xScale = card.yScale = 1;
                                // Only now does the card count as closed, so that the next tap on
                                // the circle opens it again.
                                cardState_.erase(i);
                            }});
}

}  // namespace app
