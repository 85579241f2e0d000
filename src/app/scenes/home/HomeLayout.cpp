/*
 * Builds the home screen's parts into one content group, each method adding one part. The
 * constructor fixes the two panels at the bottom by measuring up from the lower screen edge; the
 * start button and trophy then use whatever lies between the header and the upper panel. Within a
 * panel, positions count from the panel's own top left corner. What is shown comes from the model
 * structs, whose optional fields decide which lines appear, and taps go to the callbacks passed
 * in. addBackground has to be called first, since its touch area covers the screen.
 */
#include "app/scenes/home/HomeLayout.h"

#include <string>

#include "app/AppContext.h"
#include "app/utils/nextTraining.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"
#include "engine/widgets/ProgressBar.h"

namespace app {

using namespace engine;

namespace {

constexpr int kProgressAnimationMs = 600;
const Color kDivider = Color::rgb(0xDDDDDD);
const Color kProgressTrack = Color::rgb(0xE0E0E0);

}  // namespace

// Each value builds on the one before, so the order must stay. With a height of 720 and dp = 1,
// the lower panel is 160 high and starts at 560; the upper one is 136 high and starts at 560 - 8 -
// 136 = 416. Both arguments are held by reference and must outlive this object.
HomeLayout::HomeLayout(AppContext& ctx, Group& content) : ctx_(ctx), content_(content) {
    const float dp = ctx_.dp;
    nextH_ = ctx_.H / 6 + 40 * dp;
    nextTop_ = ctx_.H - nextH_;
    statusH_ = ctx_.H / 6 + 16 * dp;
    statusTop_ = nextTop_ - 8 * dp - statusH_;
}

// Mind the units: the font size is given in dp and scaled here, while x, y and wrapWidth must
// already be scaled. The line is anchored at its top left; callers that need another corner change
// the anchor afterwards.
Text& HomeLayout::addLine(Group& parent, const std::string& text, const std::string& font, float sizeDp,
                          bool embossed, float x, float y, float wrapWidth) {
    TextStyle style;
    style.wrapWidth = wrapWidth;
    style.font = font;
    style.size = sizeDp * ctx_.dp;
    style.color = palette::darkGrey;
    style.embossed = embossed;
    auto& t = parent.add<Text>(ctx_.fonts(), text, style);
    t.setAnchor(0, 0);
    t.setPosition(x, y);
    return t;
}

Group& HomeLayout::addPanel(float top, float height) {
    auto& panel = content_.add<Group>();
    panel.setPosition(0, top);
    auto& face = panel.add<Rect>(ctx_.W, height, palette::white);
    face.setAnchor(0, 0);
    // Added after the white face so that it lies on top of it. The line is half a dp thick but at
    // least one unit, so it does not fade out at a small dp.
    auto& divider = panel.add<Rect>(ctx_.W, std::max(1.f, ctx_.dp / 2), kDivider);
    divider.setAnchor(0, 0);
    return panel;
}

void HomeLayout::addBackground() {
    // The app:: prefix is needed: inside the class the plain name finds this member, which hides
    // the free function.
    app::addBackground(ctx_, content_);
    // Takes the touches that land on no control, so that a drag anywhere can open the menu.
    auto& touchArea = content_.add<Rect>(ctx_.W, ctx_.H);
    touchArea.setAnchor(0, 0);
    // Without a fill the rectangle is invisible, so it is marked as hit-testable explicitly to go
    // on receiving touches.
    touchArea.fillColor.reset();
    touchArea.hitTestable = true;
}

void HomeLayout::addHeader(std::function<void()> onMenu) {
    app::addHeader(ctx_, content_, ctx_.str("nameApp"));
    auto& menu = addImageButton(
        ctx_, content_, {.image = "images/bok_menu.png", .width = ctx_.headerH, .height = ctx_.headerH},
        std::move(onMenu));
    menu.name = "menuButton";
    // A square as high as the header, centred so that it fills the header's left corner.
    menu.setPosition(ctx_.headerH / 2, ctx_.headerH / 2);
}

void HomeLayout::addStartAndTrophy(std::function<void()> onStart, std::function<void()> onTrophy) {
    const float dp = ctx_.dp;
    // With a height of 720, a header of 56 and dp = 1, the space is 416 - 56 = 360 and its middle
    // 236. At a width of 360 the button is 180 wide and sits at 220, slightly above the middle.
    const float space = statusTop_ - ctx_.headerH;
    const float middle = ctx_.headerH + space / 2;
    float size = ctx_.W / 2;
    float y = middle - 16 * dp;
    float trophyScale = 1;
    if (size > space) {
        // A wide, low screen: the button fills the space instead and the trophy shrinks.
        size = space - 24 * dp;
        // Takes back the upward shift, so the enlarged button sits exactly in the middle. At a
        // width of 800 in the same space, 400 would not fit; the button becomes 336 and keeps 12
        // free above and below.
        y += 16 * dp;
        trophyScale = 0.8f;
    }
    auto& start = addImageButton(
        ctx_, content_,
        {.image = "images/playn.png", .pressedImage = "images/play.png", .width = size, .height = size},
        std::move(onStart));
    start.name = "startButton";
    start.setPosition(ctx_.centerX, y);

    const float trophySize = ctx_.W / 5 * trophyScale;
    auto& trophy = addImageButton(
        ctx_, content_, {.image = "images/kubok.png", .width = trophySize, .height = trophySize},
        std::move(onTrophy));
    trophy.name = "trophyButton";
    // Half the size is subtracted because the position is the centre; the lower edge thus stays 16
    // dp above the status panel at either scale.
    trophy.setPosition(ctx_.W * 0.85f, statusTop_ - 16 * dp - trophySize / 2);
}

void HomeLayout::addStatusPanel(const StatusPanelModel& model) {
    const float dp = ctx_.dp;
    Group& panel = addPanel(statusTop_, statusH_);
    panel.name = "statusPanel";

    const float medalSize = ctx_.W * 0.14f;
    auto& medal = panel.add<Image>(model.medalImage, medalSize, medalSize);
    // Anchored at its top right corner, so the medal ends 8 dp before the text column however wide
    // it is.
    medal.setAnchor(1, 0);
    medal.setPosition(ctx_.textLeft - 8 * dp, 8 * dp);

    auto& caption = addLine(panel, ctx_.str("status"), ctx_.fontReg, 16, false, ctx_.textLeft, 8 * dp);
    caption.setColor(palette::grey);
    addLine(panel, model.title, ctx_.fontMed, 28, true, ctx_.textLeft, caption.y + 18 * dp);

    // Placed at y = 0 first, then moved to the bottom of the panel by changing anchor and y. The
    // level line takes its x from this line's right edge, so the total must be created first; a
    // longer number pushes the level along.
    auto& total = addLine(panel, ctx_.str("totalPushups") + std::to_string(model.total), ctx_.fontReg, 16, false,
                          16 * dp, 0);
    total.setAnchor(0, 1);
    total.y = statusH_ - 10 * dp;
    auto& level = addLine(panel, ctx_.str("level") + std::to_string(model.level), ctx_.fontReg, 16, false,
                          total.right() + 24 * dp, 0);
    level.setAnchor(0, 1);
    level.y = total.y;
}

void HomeLayout::addNextTrainingPanel(const NextTrainingModel& model, std::function<void()> onChangeProgram) {
    const float dp = ctx_.dp;
    Group& panel = addPanel(nextTop_, nextH_);

    auto& caption = addLine(panel, ctx_.str("next_workout_label") + ": ", ctx_.fontReg, 16, false, 16 * dp, 8 * dp);
    caption.setColor(palette::grey);

    const float buttonW = 82 * dp, buttonH = 32 * dp;
    auto& change = addImageButton(ctx_, panel,
                                  {.image = "images/popupbtn.png", .width = buttonW, .height = buttonH,
                                   .label = ctx_.str("changeTrainingBtn") + " >", .font = ctx_.fontMed,
                                   .fontSize = 10 * dp, .tint = palette::red},
                                  std::move(onChangeProgram));
    change.name = "changeProgramButton";
    // The position is the button's centre, so half its size is added to the 8 dp margins at the
    // top and right.
    change.setPosition(ctx_.W - 8 * dp - buttonW / 2, 8 * dp + buttonH / 2);

    // This line may wrap, so what follows is placed from its bottom edge and not at a fixed
    // height.
    auto& training =
        addLine(panel, model.trainingLine, ctx_.fontMed, 20, true, 16 * dp, caption.y + 28 * dp, ctx_.W - 32 * dp);
    // The day's total is shown only together with the sets line, since it takes its height from
    // that line.
    if (model.setsLine) {
        auto& sets = addLine(panel, *model.setsLine, ctx_.fontMed, 18, true, 10 * dp, training.bottom() + 4 * dp);
        if (model.dayTotal) {
            // The label may end in a blank of its own, kept for texts that run on into the number.
            std::string label = ctx_.str("total");
            while (!label.empty() && label.back() == ' ') label.pop_back();
            addLine(panel, label + ": " + std::to_string(*model.dayTotal), ctx_.fontReg, 18, false, 16 * dp,
                    sets.y + 24 * dp);
        }
    }
    float freeRight = ctx_.W - 16 * dp;  // where the room beside the countdown ends
    // Hours above zero give a countdown in grey; zero or less gives the ready text in green.
    // Without a value nothing is drawn, and freeRight stays at the panel's margin.
    if (model.hours) {
        const std::string text =
            *model.hours > 0 ? formatHoursLabel(*ctx_.localize, *model.hours) : ctx_.str("readytogo");
        auto& countdown = addLine(panel, text, ctx_.fontMed, 20, false, 0, 0);
        countdown.setAnchor(1, 1);
        countdown.setPosition(ctx_.W - 8 * dp, nextH_ - 24 * dp);
        countdown.setColor(*model.hours > 0 ? palette::darkGrey : palette::green);
        // The text is anchored at its right, so its left edge depends on its length. It can be
        // read only after the text is placed, and the explanation below relies on it.
        freeRight = countdown.left() - 12 * dp;
    }
    if (model.showRetestExplanation) {
        // Centred in the room left of the countdown, which shares its height on short screens.
        const float left = 16 * dp;
        TextStyle style;
        style.font = ctx_.fontReg;
        style.size = 12 * dp;
        style.color = palette::grey;
        // With a width of 360, dp = 1 and a countdown 120 wide, the countdown starts at 232 and
        // freeRight is 220. The explanation then wraps at 204 and is centred at 118; without a
        // countdown it wraps at 328 and is centred at 180.
        style.wrapWidth = freeRight - left;
        style.align = TextAlign::center;
        auto& explanation = panel.add<Text>(ctx_.fonts(), ctx_.str("displayTrainingExplain"), style);
        explanation.setAnchor(0.5f, 0);
        explanation.setPosition((left + freeRight) / 2, training.bottom() + 8 * dp);
    }
    if (model.progress) {
        const float barH = 6 * dp;
        auto& bar = panel.add<ProgressBar>(
            ctx_.scheduler(), ProgressBarOptions{.width = ctx_.W * 0.8f, .height = barH, .trackColor = kProgressTrack,
                                                 .fillColor = palette::orange});
        bar.name = "programProgress";
        // A tenth of the width stays free on either side of the bar. Its lower edge is 16 dp above
        // the end of the panel, below the countdown, which ends at 24 dp.
        bar.setPosition(ctx_.W * 0.1f, nextH_ - 16 * dp - barH);
        bar.setProgress(*model.progress, kProgressAnimationMs);
    }
}

}  // namespace app
