/*
 * Lists the apps named in the configuration and opens the tapped one, or its store page when it is
 * not installed. The list is built when the scene has fully appeared, from rows whose measures
 * depend on phone or tablet. The row and tap handlers keep a reference to the configuration's own
 * list, which must therefore outlive the scene and keep its order.
 */
#include "app/scenes/MoreAppsScene.h"

#include <algorithm>

#include "app/config.h"
#include "app/utils/uikit.h"
#include "engine/widgets/ListView.h"

namespace app {

using namespace engine;

namespace {

struct RowLook {
    // A textLeft of 0 means that the context's common text column is used.
    float height, icon, fontSize, textLeft;  // dp
};
constexpr RowLook kPhone{92, 52, 16, 0}, kTablet{124, 72, 24, 86};
constexpr float kRightMarginDp = 12, kGapDp = 9;

}  // namespace

void MoreAppsScene::create(const nlohmann::json&) {
    addBackground(ctx, view());
    addHeader(ctx, view(), ctx.str("more_apps"), [this] { leaveForHome(); });
}

void MoreAppsScene::show(ScenePhase phase) {
    if (phase == ScenePhase::did) buildList();
}

void MoreAppsScene::buildList() {
    const bool tablet = ctx.DEV == "tablet";
    const float rowH = (tablet ? kTablet : kPhone).height * ctx.dp;
    const auto& apps = ctx.config.moreApps();
    ListViewOptions options;
    options.width = ctx.W;
    options.height = ctx.H - ctx.headerH;
    options.pressColor = Color::rgb(0x000000, 20);
    options.pressDelayMs = 70;
    options.renderRow = [this, &apps](Group& row, int index) { drawRow(row, apps[size_t(index)]); };
    options.onRowTap = [this, &apps](int index) { open(apps[size_t(index)]); };
    auto& list = view().add<ListView>(ctx.scheduler(), std::move(options));
    list.setPosition(0, ctx.headerH);
    for (size_t i = 0; i < apps.size(); ++i) list.insertRow(rowH);
}

void MoreAppsScene::drawRow(Group& row, const MoreApp& app) {
    const RowLook& look = ctx.DEV == "tablet" ? kTablet : kPhone;
    const float dp = ctx.dp, rowH = look.height * dp, icon = look.icon * dp;
    auto& bg = row.add<Image>("images/programbg.png", ctx.W, rowH);
    bg.setAnchor(0, 0);
    auto& picture = row.add<Image>("images/icons/" + app.icon + ".png", icon, icon);
    picture.name = app.name;
    // With its centre at 0.7 of its width the icon starts at 0.2 and ends at 1.2: 10.4 to 62.4 dp
    // for the phone's 52 dp.
    picture.setPosition(0.7f * icon, rowH / 2);
    // The tablet's name start (86 dp) would touch its icon's right edge (86.4 dp): keep a phone's gap.
    const float iconRight = 1.2f * icon;
    // On a tablet the larger of 86 and 86.4 + 9 gives 95.4 dp; on a phone the text column counts
    // unless it is under 71.4 dp.
    const float left = std::max(look.textLeft > 0 ? look.textLeft * dp : ctx.textLeft, iconRight + kGapDp * dp);
    auto& title = row.add<Text>(ctx.fonts(), ctx.str(app.name), TextStyle{ctx.fontMed, look.fontSize * dp, palette::darkGrey});
    shrinkToFit(title, ctx.W - left - kRightMarginDp * dp, rowH, 10 * dp);
    title.setAnchor(0, 0.5f);
    title.setPosition(left, rowH / 2);
}

// The app's name serves as the end of the package id, as the name for the installed check and as
// the URL scheme that starts it.
void MoreAppsScene::open(const MoreApp& app) {
    platform::Links& links = *ctx.platform.links;
    const std::string packageId = ctx.config.packagePrefix() + app.name;
    if (!links.isAppInstalled(packageId, app.name)) {
        links.open(ctx.config.storePage() + packageId);
        return;
    }
    const std::string url = app.name + "://";
    // One more try when the platform could not open it.
    if (!links.open(url)) links.open(url);
}

}  // namespace app
