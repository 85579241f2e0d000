/*
 * Builds a panel parked beyond the left edge of the view and slides it in together with the
 * content. The constructor fills the row table first, then creates the shield, panel, shadow,
 * title area and list; the list reads that table by index. Taps on the shield, swipes on the panel
 * and the public calls all end in one slide routine, which flips the open flag and restarts the
 * tweens. The callbacks hold a pointer to the menu, so it must stay in place while they can fire.
 */
#include "app/utils/sideMenu.h"

#include "app/AppContext.h"
#include "app/config.h"
#include "app/scenes/MoreAppsScene.h"
#include "app/scenes/server/ServerScene.h"
#include "app/utils/gameService.h"
#include "app/utils/shortcuts.h"
#include "app/utils/swipeGroup.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"
#include "engine/widgets/ListView.h"

namespace app {

using namespace engine;

namespace {

constexpr float kPanelShare = 0.8f;
const Color kRowPressed = Color::rgb(0xE0E0E0);
const Color kShade{0, 0, 0, 90};  // over the content beside the open panel

}  // namespace

SideMenu::SideMenu(AppContext& ctx, Group& view, Group& content, SideMenuContent menu)
    : ctx_(ctx), menu_(std::move(menu)), panelW_(ctx.W * kPanelShare), content_(content) {
    // Must come before buildRows, which adds one list row for each entry made here.
    rows_ = makeRows();

    // Over the main content while the panel is open: it shades the content, and
    // a tap beside the panel closes the panel.
    auto& shield = content_.add<Rect>(ctx_.W, ctx_.H, kShade);
    shield.setAnchor(0, 0);
    shield.hitTestable = true;
    shield.visible = false;
    shield.name = "sideMenuShield";
    shield.onTap = [this] { close(); };
    shield_ = &shield;

    auto& panel = view.add<SwipeGroup>(SwipeDirection::left, [this] { close(); });
    panel.name = "sideMenu";
    panel.setSize(panelW_, ctx_.H);
    // Closed, the panel ends exactly at the view's left edge: with ctx_.W at 400 it is 320 wide
    // and starts at -320.
    panel.x = -panelW_;
    panel_ = &panel;
    auto& background = panel.add<Rect>(panelW_, ctx_.H, palette::white);
    background.setAnchor(0, 0);
    background.hitTestable = true;
    // A soft shadow along the right edge lifts the panel off the content; it
    // lies beyond the panel, so it is shown only while the panel is out.
    auto& shadow = panel.add<Group>();
    shadow.visible = false;
    // Four strips, each one dp wide, with alpha 48, 36, 24 and 12, so the shadow fades away from
    // the panel's edge.
    for (int i = 0; i < 4; ++i) {
        auto& strip = shadow.add<Rect>(ctx_.dp, ctx_.H, Color{0, 0, 0, uint8_t(48 - 12 * i)});
        strip.setAnchor(0, 0);
        strip.x = panelW_ + float(i) * ctx_.dp;
    }
    shadow_ = &shadow;
    buildTitleArea(panel);
    buildRows(panel);
}

std::vector<SideMenu::Row> SideMenu::makeRows() {
    auto go = [this](std::string_view scene, int ms) {
        return [this, scene, ms] { ctx_.gotoScene(scene, SceneEffect::slideLeft, ms); };
    };
    // The rows that launcher shortcuts also open.
    auto goTo = [&go](std::string_view name) {
        // Throws for a name missing from the shortcut table, so a mistyped one fails as soon as
        // the menu is built.
        const Shortcut& s = shortcut(name);
        return go(s.scene, s.slideMs);
    };
    auto openLink = [this](std::string url) {
        return [this, url] {
            if (!ctx_.platform.links->open(url)) ctx_.log.line("side menu: could not open " + url);
        };
    };
    return {
        {"settings", "settings", goTo("settings")},
        {"fitness", "test", goTo("test")},
        {"info", "rules", goTo("rules")},
        {"cloud", "cloudService", goTo("account")},
        {"delete", "deleteStat", [this] { if (menu_.onDeleteStatistics) menu_.onDeleteStatistics(); }},
        {"history", "ststsTitle", goTo("statistics")},
        {"arm", "custom_train", goTo("custom")},
        {"star", "achievements", [this] { ctx_.gService->showAchievements(); }},
        {"fitness", "more_apps", go(MoreAppsScene::name, 300)},
        {"vk", "enjoy", openLink(ctx_.config.enjoyLink())},
        {"fb", "facebook", openLink(ctx_.config.facebookLink())},
    };
}

void SideMenu::buildTitleArea(Group& panel) {
    const float dp = ctx_.dp;
    const float areaH = ctx_.panelTitleH;
    auto& bar = panel.add<Image>("images/panelbar.png", panelW_, areaH);
    bar.setAnchor(0, 0);

    // A missing name and an empty one both count as signed out; only then does the line get a tap
    // that leads to the account screen.
    const bool signedIn = menu_.userName && !menu_.userName->empty();
    TextStyle accountStyle;
    accountStyle.font = ctx_.fontReg;
    accountStyle.size = 14 * dp;
    accountStyle.color = palette::white;
    accountStyle.wrapWidth = panelW_ - 32 * dp;
    auto& account = panel.add<Text>(ctx_.fonts(), signedIn ? *menu_.userName : ctx_.str("YouNotLogin"), accountStyle);
    account.setAnchor(0, 1);
    account.setPosition(16 * dp, areaH - 24 * dp);
    if (!signedIn) account.onTap = [this] { ctx_.gotoScene(ServerScene::name, SceneEffect::slideLeft, 200); };

    const float medalSize = 64 * dp;
    // The account line is anchored at its bottom, so a name that wraps grows upwards; placing the
    // medal from the line's top keeps the two apart.
    const float medalBottom = account.top() - 8 * dp;
    auto& medal = panel.add<Image>(menu_.medalImage, medalSize, medalSize);
    medal.setAnchor(0, 1);
    medal.setPosition(16 * dp, medalBottom);

    TextStyle sloganStyle;
    sloganStyle.font = ctx_.fontReg;
    sloganStyle.size = 16 * dp;
    sloganStyle.color = palette::white;
    // 98 dp is the 16 dp margin, the 64 dp medal and the 10 dp gap, which leaves 8 dp free on the
    // right.
    sloganStyle.wrapWidth = panelW_ - 98 * dp;
    auto& slogan = panel.add<Text>(ctx_.fonts(), ctx_.str("slogan"), sloganStyle);
    slogan.setAnchor(0, 0.5f);
    slogan.setPosition(medal.right() + 10 * dp, medalBottom - medalSize / 2);
}

void SideMenu::buildRows(Group& panel) {
    const float dp = ctx_.dp;
    const float rowH = 48 * dp;
    ListViewOptions options;
    options.width = panelW_;
    options.height = ctx_.H - ctx_.panelTitleH;
    options.pressColor = kRowPressed;
    // Rows are drawn from rows_ by index, so the table must keep its order and size once the list
    // is filled.
    options.renderRow = [this, dp, rowH](Group& row, int index) {
        const Row& r = rows_[size_t(index)];
        auto& icon = row.add<Image>("images/leftmenu/" + r.icon + ".png", 24 * dp, 24 * dp);
        icon.setAnchor(0, 0.5f);
        icon.setPosition(ctx_.headBtnLeft, rowH / 2);
        TextStyle style;
        style.font = ctx_.fontReg;
        style.size = 14 * dp;
        style.color = palette::darkGrey;
        auto& label = row.add<Text>(ctx_.fonts(), ctx_.str(r.labelKey), style);
        label.setAnchor(0, 0.5f);
        label.setPosition(ctx_.textLeft, rowH / 2);
    };
    options.onRowTap = [this](int index) {
        // Copied first: the action may leave the screen this menu is on.
        auto action = rows_[size_t(index)].action;
        if (action) action();
    };
    auto& list = panel.add<ListView>(ctx_.scheduler(), std::move(options));
    list.name = "sideMenuRows";
    list.setPosition(0, ctx_.panelTitleH);
    for (size_t i = 0; i < rows_.size(); ++i) list.insertRow(rowH);
}

void SideMenu::open() {
    if (open_) return;
    slide(Slide::in);
}

void SideMenu::close() {
    if (!open_) return;
    slide(Slide::out);
}

void SideMenu::slide(Slide direction) {
    const bool toOpen = direction == Slide::in;
    // Set as the slide starts, not when it ends, so a toggle halfway through turns the panel back.
    open_ = toOpen;
    Scheduler& scheduler = ctx_.scheduler();
    // Without this a slide still under way would pull the same objects the other way, and the end
    // of a closing one would hide the shield and shadow of a menu just reopened.
    scheduler.cancelTweensOf(*panel_);
    scheduler.cancelTweensOf(content_);
    scheduler.cancelTweensOf(*shield_);
    const Easing easing = toOpen ? Easing::outSine : Easing::inSine;
    if (toOpen) {
        // Content added after the menu was built would otherwise lie above the shield.
        shield_->toFront();
        shield_->visible = true;
        shadow_->visible = true;
        shield_->alpha = 0;
        scheduler.tween(*shield_, {.alpha = 1.f}, {.timeMs = slideMs, .easing = easing});
    } else {
        // Local copies let the completion callback work without the menu object itself.
        DisplayObject* shield = shield_;
        DisplayObject* shadow = shadow_;
        scheduler.tween(*shield_, {.alpha = 0.f}, {.timeMs = slideMs, .easing = easing, .onComplete = [shield, shadow] {
                                                       shield->visible = false;
                                                       shadow->visible = false;
                                                   }});
    }
    // Panel and content cover the same distance with the same time and easing, so their edges stay
    // together: at a panel width of 320 one goes from -320 to 0 while the other goes from 0 to
    // 320.
    scheduler.tween(*panel_, {.x = toOpen ? 0.f : -panelW_}, {.timeMs = slideMs, .easing = easing});
    scheduler.tween(content_, {.x = toOpen ? panelW_ : 0.f}, {.timeMs = slideMs, .easing = easing});
}

}  // namespace app
