/*
 * Builds the achievements and leaderboard screens as a panel of display objects on the stage's
 * system layer. present() closes what was up, adds a new panel, takes the key focus and has
 * openPanel draw the page and title bar; the bar's height it returns is where the fill method
 * starts its content. The panel is a picture of the snapshot it was given: later changes show only
 * after another present(). Sizes are written in units of a 360th of the screen's width and
 * multiplied by u.
 */
#include "engine/system/GameScreens.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/display/Circle.h"
#include "engine/display/Line.h"
#include "engine/display/Rect.h"
#include "engine/display/Text.h"
#include "engine/widgets/ScrollView.h"

namespace engine {

namespace {

constexpr Color kPage = Color::rgb(0xF1F3F4);
constexpr Color kCard = Color::rgb(0xFFFFFF);
constexpr Color kBar = Color::rgb(0x0B8043);
constexpr Color kInk = Color::rgb(0x202124);
constexpr Color kMuted = Color::rgb(0x80868B);
constexpr Color kFaint = Color::rgb(0xDADCE0);
constexpr Color kGreen = Color::rgb(0x188038);
constexpr Color kWhite = Color::rgb(0xFFFFFF);

// Digits in groups of three: 12345 -> "12,345".
std::string groupDigits(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Works from the right so that earlier insertions don't shift later ones: 1234567 gets commas
    // at 4 and then 1. Stopping at 0 keeps 123456 from starting with one.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return value < 0 ? "-" + digits : digits;
}

// Shared helpers for adding text and boxes. Only the font size of text() is in units and scaled
// here; wrap widths, positions and box sizes must come already multiplied by u.
struct Layout {
    Runtime& runtime;
    float u;  // one unit of a 360-unit-wide screen
    Text& text(Group& parent, const std::string& content, const std::string& font, float size, Color color,
               float wrap = 0, TextAlign align = TextAlign::left) {
        return parent.add<Text>(runtime.fonts(), content, TextStyle{font, size * u, color, wrap, align});
    }
    Rect& rect(Group& parent, float w, float h, Color fill, float x, float y, float radius = 0) {
        auto& r = parent.add<Rect>(w, h, fill, radius);
        // Anchored at the top-left corner, so x and y are that corner, and callers may change the
        // height later without moving the top.
        r.setAnchor(0, 0);
        r.setPosition(x, y);
        return r;
    }
};

// A round badge: a check mark when unlocked, a padlock when not.
void addBadge(Layout& l, Group& row, float cx, float cy, bool unlocked) {
    const float u = l.u;
    auto& disc = row.add<Circle>(16 * u, unlocked ? kGreen : kFaint);
    disc.setPosition(cx, cy);
    if (unlocked) {
        // The short arm runs from (-7, 0) to (-2, 5) units off the centre, where the long arm
        // takes over and rises to (7, -5).
        auto& shortArm = row.add<Line>(5 * u, 5 * u, 2.5f * u, kWhite);
        shortArm.setPosition(cx - 7 * u, cy);
        auto& longArm = row.add<Line>(9 * u, -10 * u, 2.5f * u, kWhite);
        longArm.setPosition(cx - 2 * u, cy + 5 * u);
        return;
    }
    // An outlined ring without a fill; the body is added after it and covers its lower part,
    // leaving an arch.
    auto& shackle = row.add<Circle>(4 * u, std::nullopt);
    shackle.strokeColor = kWhite;
    shackle.strokeWidth = 2 * u;
    shackle.setPosition(cx, cy - 3 * u);
    auto& body = row.add<Rect>(12 * u, 9 * u, kWhite, 1.5f * u);
    body.setPosition(cx, cy + 3 * u);
}

}  // namespace

GameScreens::~GameScreens() {
    if (auto* g = shown_.get()) g->removeSelf();
}

void GameScreens::present(platform::GameScreen screen, const platform::GameSnapshot& snapshot) {
    // At most one panel is up at a time, and the old one lets go of the key focus before the new
    // one takes it.
    close();
    auto& panel = runtime_.stage().systemLayer().add<Group>();
    shown_ = panel.ref(&panel);
    // The back key belongs to the screen while it is up.
    runtime_.setKeyFocus([this](const KeyEvent& e) {
        // Both phases of the back key are consumed, but the panel closes on release, so the
        // release doesn't reach anything else once the panel is gone. Other keys are left
        // unhandled.
        if (e.name != "back" && e.name != "deleteBack") return false;
        if (e.phase == KeyPhase::up) close();
        return true;
    });
    if (screen == platform::GameScreen::achievements) {
        // openPanel runs first, as an argument, so the page and bar are added before the content
        // and lie beneath it.
        fillAchievements(panel, snapshot, openPanel(panel, "Achievements", ""));
    } else {
        fillLeaderboard(panel, snapshot, openPanel(panel, "Leaderboard", snapshot.leaderboardId));
    }
}

void GameScreens::close() {
    // Returning here leaves the key focus alone when no panel is up, as it may then belong to
    // something else.
    if (!shown_) return;
    if (auto* g = shown_.get()) g->removeSelf();
    shown_ = {};
    runtime_.setKeyFocus({});
}

float GameScreens::openPanel(Group& panel, const std::string& title, const std::string& subtitle) {
    const float w = runtime_.width(), h = runtime_.height();
    Layout l{runtime_, w / 360.f};
    const float u = l.u;
    auto& page = l.rect(panel, w, h, kPage, 0, 0);
    page.onTouch = [](const TouchEvent&) { return true; };  // nothing beneath reacts

    const float barH = 64 * u, closeW = 88 * u;
    l.rect(panel, w, barH, kBar, 0, 0);
    // The wrap width stops short of the 88 units kept for the close button, so a long title breaks
    // instead of running under it.
    auto& heading = l.text(panel, title, "Roboto-Medium", 20, kWhite, w - 16 * u - closeW);
    heading.setAnchor(0, 0);
    if (subtitle.empty()) {
        // A lone title is centred in the bar by its measured height; with a subtitle it moves up
        // to 10 units and the second line hangs from its bottom.
        heading.setPosition(16 * u, (barH - heading.height) / 2);
    } else {
        heading.setPosition(16 * u, 10 * u);
        auto& sub = l.text(panel, subtitle, "Roboto-Regular", 12, Color::rgb(0xE6F4EA), w - 16 * u - closeW);
        sub.setAnchor(0, 0);
        sub.setPosition(16 * u, heading.bottom());
    }
    // Fully transparent, with hit testing turned on, so a tap anywhere in the 88 by 64 unit corner
    // closes the panel, not just one on the label.
    auto& closeArea = l.rect(panel, closeW, barH, Color{0, 0, 0, 0}, w - closeW, 0);
    closeArea.hitTestable = true;
    closeArea.onTap = [this] { close(); };
    auto& closeLabel = l.text(panel, "Close", "Roboto-Medium", 15, kWhite);
    closeLabel.setPosition(w - closeW / 2, barH / 2);
    return barH;
}

void GameScreens::fillAchievements(Group& panel, const platform::GameSnapshot& snapshot, float top) {
    const float w = runtime_.width(), h = runtime_.height();
    Layout l{runtime_, w / 360.f};
    const float u = l.u;
    const auto& list = snapshot.achievements;
    const auto unlocked = std::count_if(list.begin(), list.end(), [](const auto& a) { return a.unlocked; });

    const float cardH = 84 * u;
    l.rect(panel, w, cardH, kCard, 0, top);
    auto& summary = l.text(panel, std::to_string(unlocked) + " of " + std::to_string(list.size()) + " unlocked",
                           "Roboto-Medium", 16, kInk, w - 32 * u);
    summary.setAnchor(0, 0);
    summary.setPosition(16 * u, top + 14 * u);
    const float trackW = w - 32 * u;
    l.rect(panel, trackW, 6 * u, kFaint, 16 * u, top + 42 * u, 3 * u);
    // Skipped at zero, which also keeps an empty list from dividing by its size. With 3 of 12
    // unlocked the bar takes 82 of the track's 328 units.
    if (unlocked > 0)
        l.rect(panel, trackW * float(unlocked) / float(list.size()), 6 * u, kGreen, 16 * u, top + 42 * u, 3 * u);
    auto& player = l.text(panel, snapshot.player ? "Signed in as " + snapshot.player->displayName : "Not signed in",
                          "Roboto-Regular", 12, kMuted, w - 32 * u);
    player.setAnchor(0, 0);
    player.setPosition(16 * u, top + 56 * u);

    const float listTop = top + cardH + 8 * u;
    if (list.empty()) {
        auto& none = l.text(panel, "No achievements to show", "Roboto-Regular", 14, kMuted);
        none.setPosition(w / 2, listTop + 40 * u);
        return;
    }
    // The summary card stays put and only the rows scroll, in the height left below listTop, which
    // is 64 + 84 + 8 = 156 units down.
    auto& scroll = panel.add<ScrollView>(runtime_.scheduler(),
                                         ScrollViewOptions{.width = w, .height = h - listTop, .background = kPage});
    scroll.setPosition(0, listTop);
    const float rowH = 64 * u, statusW = 84 * u, textLeft = 64 * u;
    float y = 0;
    for (const auto& a : list) {
        // Each row is a group placed at y, so everything inside it is positioned from the row's
        // own corner.
        auto& row = scroll.content().add<Group>();
        row.setPosition(0, y);
        l.rect(row, w, rowH, kCard, 0, 0);
        // One pixel high whatever the screen size, and started at the text so the line doesn't run
        // under the badge.
        l.rect(row, w - textLeft, 1, kFaint, textLeft, rowH - 1);
        addBadge(l, row, 32 * u, rowH / 2, a.unlocked);
        // An achievement without a name shows its id instead. The text gets 360 - 64 - 84 = 212
        // units, leaving the right side to the status.
        auto& name = l.text(row, a.name.empty() ? a.id : a.name, "Roboto-Medium", 15, a.unlocked ? kInk : kMuted,
                            w - textLeft - statusW);
        name.setAnchor(0, 0);
        name.setPosition(textLeft, 13 * u);
        auto& id = l.text(row, a.id, "Roboto-Regular", 12, kMuted, w - textLeft - statusW);
        id.setAnchor(0, 0);
        id.setPosition(textLeft, name.bottom() + 2 * u);
        auto& status = l.text(row, a.unlocked ? "Unlocked" : "Locked", "Roboto-Regular", 12,
                              a.unlocked ? kGreen : kMuted);
        status.setAnchor(1, 0.5f);
        status.setPosition(w - 16 * u, rowH / 2);
        y += rowH;
    }
}

void GameScreens::fillLeaderboard(Group& panel, const platform::GameSnapshot& snapshot, float top) {
    const float w = runtime_.width();
    Layout l{runtime_, w / 360.f};
    const float u = l.u;
    const float cardX = 12 * u, cardW = w - 24 * u, cardTop = top + 12 * u;

    // The caption is added before the card because its measured bottom sets the layout below;
    // toFront() then lifts it above the card that would cover it.
    auto& caption = l.text(panel, "All-time best", "Roboto-Medium", 14, kMuted);
    caption.setAnchor(0, 0);
    caption.setPosition(cardX + 16 * u, cardTop + 12 * u);
    if (!snapshot.bestScore) {
        const float cardH = 112 * u;
        auto& card = l.rect(panel, cardW, cardH, kCard, cardX, cardTop, 8 * u);
        caption.toFront();
        auto& none = l.text(panel, "No score yet", "Roboto-Medium", 18, kInk, cardW - 32 * u);
        none.setAnchor(0, 0);
        none.setPosition(cardX + 16 * u, caption.bottom() + 12 * u);
        auto& hint = l.text(panel, "Scores appear here once one is submitted.", "Roboto-Regular", 13, kMuted,
                            cardW - 32 * u);
        hint.setAnchor(0, 0);
        hint.setPosition(cardX + 16 * u, none.bottom() + 6 * u);
        // The card grows when the wrapped texts need more than 112 units, keeping 16 units under
        // the hint; it never gets shorter than that.
        card.height = std::max(cardH, hint.bottom() + 16 * u - cardTop);
        return;
    }
    const float headerY = caption.bottom() + 16 * u, rowY = headerY + 28 * u, rowH = 56 * u;
    l.rect(panel, cardW, rowY + rowH + 8 * u - cardTop, kCard, cardX, cardTop, 8 * u);
    caption.toFront();
    const float rankX = cardX + 16 * u, nameX = cardX + 64 * u, scoreRight = cardX + cardW - 16 * u;
    // x is the label's left edge with anchorX 0 and its right edge with 1, which lines the score
    // heading up with the score.
    auto column = [&](const std::string& label, float x, float anchorX) {
        auto& t = l.text(panel, label, "Roboto-Regular", 12, kMuted);
        t.setAnchor(anchorX, 0);
        t.setPosition(x, headerY);
    };
    column("Rank", rankX, 0);
    column("Player", nameX, 0);
    column("Score", scoreRight, 1);
    l.rect(panel, cardW - 32 * u, 1, kFaint, rankX, rowY - 6 * u);

    // A 32 unit square with a corner radius of 16 shows as a disc, centred in the 56 unit row by
    // 12 units above and below.
    auto& rank = l.rect(panel, 32 * u, 32 * u, kGreen, rankX, rowY + (rowH - 32 * u) / 2, 16 * u);
    auto& rankText = l.text(panel, "1", "Roboto-Medium", 15, kWhite);
    rankText.setPosition(rank.x + rank.width / 2, rank.y + rank.height / 2);
    // Laid out before the name, whose width depends on it: a score 80 units wide starts at 252,
    // leaving the name 252 - 12 - 76 = 164 units.
    auto& score = l.text(panel, groupDigits(*snapshot.bestScore), "Roboto-Medium", 20, kInk);
    score.setAnchor(1, 0.5f);
    score.setPosition(scoreRight, rowY + rowH / 2);
    auto& name = l.text(panel, snapshot.player ? snapshot.player->displayName : "You", "Roboto-Medium", 16, kInk,
                        std::max(0.f, score.left() - 12 * u - nameX));
    name.setAnchor(0, 0.5f);
    name.setPosition(nameX, rowY + rowH / 2);
}

}  // namespace engine
