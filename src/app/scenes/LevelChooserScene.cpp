/*
 * Shows the programs as a scrolling list and passes the tapped one to the program view. create()
 * puts up the header and a loading text, and the list is built only when the scene has fully
 * appeared, after which the text goes. The list calls back into drawRow() for the look of a row
 * and into the tap handler for the choice. Both get an index from 0, while programs count from 1.
 */
#include "app/scenes/LevelChooserScene.h"

#include "app/data/constants.h"
#include "app/scenes/ViewProgramScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/uikit.h"
#include "engine/widgets/ListView.h"

namespace app {

using namespace engine;

namespace {

constexpr float kRowH = 72, kIcon = 52, kTitleSize = 16, kSubtitleSize = 14, kRightMargin = 12;

}  // namespace

// Each test is an upper bound, so their order matters: program 5 fails the first two and gets the
// third icon, and 12 and above fall through to the last.
const char* LevelChooserScene::levelIcon(int program) {
    if (program <= 2) return "images/1-01.png";
    if (program <= 4) return "images/1-02.png";
    if (program <= 7) return "images/1-03.png";
    if (program <= 9) return "images/1-04.png";
    if (program <= 11) return "images/1-05.png";
    return "images/1-06.png";
}

void LevelChooserScene::create(const nlohmann::json& params) {
    // Only a true flag counts: an entry without it (from the home screen) is no change.
    const auto flag = params.find("isChange");
    // The type is checked before get<bool>(), which throws on a value of another type. Missing
    // parameters end up as false too.
    isChange_ = flag != params.end() && flag->is_boolean() && flag->get<bool>();

    addBackground(ctx, view());
    TextStyle style{ctx.fontReg, ctx.W / 10, palette::grey};
    auto& loading = view().add<Text>(ctx.fonts(), "Loading...", style);
    loading.setPosition(ctx.centerX, ctx.centerY);
    loading_ = loading.ref();
    // The handler captures the context instead of the scene, as it needs nothing else from it.
    addHeader(ctx, view(), ctx.str("chooseProgram"),
              [&ctx = ctx] { ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300); });
}

void LevelChooserScene::show(ScenePhase phase) {
    if (phase == ScenePhase::did) buildList();
}

void LevelChooserScene::buildList() {
    ListViewOptions options;
    options.width = ctx.W;
    options.height = ctx.H - ctx.headerH;
    options.bounce = ScrollBounce::noBounce;
    options.background = palette::background;
    options.pressColor = Color::rgb(0x000000, 20);
    options.renderRow = [this](Group& row, int index) { drawRow(row, index); };
    options.onRowTap = [this](int index) {
        // Row 0 opens program 1. isChange_ is handed on unchanged, so the next scene knows whether
        // this choice follows a test.
        ctx.gotoScene(ViewProgramScene::name, SceneEffect::slideLeft, 200,
                      {{"programNumber", index + 1}, {"isChange", isChange_}});
    };
    auto& list = view().add<ListView>(ctx.scheduler(), std::move(options));
    list.setPosition(0, ctx.headerH);
    for (int program = 1; program <= programCount; ++program) list.insertRow(kRowH * ctx.dp);
    // The list now covers the loading text.
    if (auto* loading = loading_.get()) loading->removeSelf();
}

void LevelChooserScene::drawRow(Group& row, int index) {
    const float dp = ctx.dp, rowH = kRowH * dp;
    const int program = index + 1;
    auto& bg = row.add<Image>("images/programbg.png", ctx.W, rowH);
    bg.setAnchor(0, 0);
    auto& icon = row.add<Image>(levelIcon(program), kIcon * dp, kIcon * dp);
    icon.setPosition(ctx.textLeft / 2, rowH / 2);

    // The width left between the text column and the right margin. Both lines are fitted to it,
    // since translated names vary in length.
    const float textWidth = ctx.W - ctx.textLeft - kRightMargin * dp;
    auto addLine = [&](const std::string& text, const std::string& font, float size, Color color, float at) {
        auto& t = row.add<Text>(ctx.fonts(), text, TextStyle{font, size * dp, color});
        shrinkToFit(t, textWidth, rowH, 10 * dp);
        t.setAnchor(0, 0.5f);
        // The anchor is the middle of the left edge, so `at` is the line's centre as a share of
        // the row: 0.4 and 0.65 of 72 dp put the two lines at 28.8 and 46.8 dp.
        t.setPosition(ctx.textLeft, rowH * at);
    };
    addLine(ctx.str("program" + std::to_string(program)), ctx.fontMed, kTitleSize, palette::darkGrey, 0.4f);
    addLine(ctx.str(Constants::descriptionKey(program)), ctx.fontReg, kSubtitleSize, palette::grey, 0.65f);
}

}  // namespace app
