/*
 * Shows the account screen, where the user signs in or out and backs up or restores progress. Each
 * entry reads the settings, the progress and the history first, then picks the signed-in or
 * signed-out layout and stacks the pieces downwards, each placed from the bottom edge of the one
 * above. Signing in or out does not touch the pieces on show: it writes the settings rows and
 * enters the same scene again, which reads them anew. The login in the run state outlives these
 * entries, and backup and restore go by it. Answers that come back later are dropped once the
 * view's life token has expired.
 */
#include "app/scenes/server/ServerScene.h"

#include <nlohmann/json.hpp>

#include "app/data/constants.h"
#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countWords.h"
#include "app/utils/gameService.h"
#include "app/utils/uikit.h"
#include "engine/display/Image.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

namespace {

constexpr float kButtonW = 156, kButtonH = 52;  // dp: the sign-in and sign-out buttons

// The received players as readable JSON, for the sign-in alerts.
std::string describe(const std::vector<platform::Player>& players) {
    // Made an array explicitly, so that an empty list prints as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : players) list.push_back({{"playerId", p.playerId}, {"displayName", p.displayName}});
    return list.dump(2);
}

}  // namespace

void ServerScene::create(const nlohmann::json&) {
    Store& store = ctx.store;
    // A password left in settings by an earlier installation moves to protected storage now.
    ctx.cloud->storedPassword();
    login_ = store.find(settings::Email).value_or("");
    userName_ = store.find(settings::userName).value_or("");
    // All three rows are needed, and a missing login or name counts as empty. Signing out clears
    // RememberMe alone, so the login and name may well be present while this is false.
    signedIn_ = store.get(settings::RememberMe) && !login_.empty() && !userName_.empty();
    progress_ = ctx.cloud->readProgress();
    history_ = store.readHistory();

    Group& v = view();
    addBackground(ctx, v);
    const float top = ctx.headerH + 12 * ctx.dp;
    if (signedIn_) {
        // A login stored in an earlier run has to reach the run state here, because tellToSignIn
        // looks only there and would otherwise ask a signed-in user to sign in.
        run_.login = login_;
        buildSignedIn(top);
    } else {
        buildSignedOut(top);
    }
    buildStatus();
    addHeader(ctx, v, ctx.str("cabinet"), [this] { leaveForHome(); });

    if (signedIn_ && run_.justSignedIn) {
        // Cleared before the question opens: answering no enters the screen again, and a flag
        // still set would bring the same question back.
        run_.justSignedIn = false;
        // A fresh installation is offered the progress it has backed up.
        if (store.known(statistic::total) == 0) askRestore();
    }
}

// Each text is shrunk before the next one is placed, since the next takes its position from the
// final bottom edge.
void ServerScene::buildSignedIn(float top) {
    const float dp = ctx.dp;
    Group& v = view();
    const float width = ctx.W - 32 * dp;
    auto& logged = addText(ctx, v, ctx.str("you_logged"), ctx.fontReg, 16 * dp, palette::darkGrey, 16 * dp, top);
    shrinkToFit(logged, width, 22 * dp, 10 * dp);
    auto& name = addText(ctx, v, userName_, ctx.fontMed, 24 * dp, palette::black, 16 * dp, logged.bottom() + 4 * dp);
    shrinkToFit(name, width, 32 * dp, 12 * dp);
    auto& id = addText(ctx, v, "s.c.= " + login_, ctx.fontReg, 13 * dp, palette::grey, 16 * dp, name.bottom() + 4 * dp);
    shrinkToFit(id, width, 18 * dp, 8 * dp);
    auto& explain = addText(ctx, v, ctx.str("explain_server"), ctx.fontReg, 12 * dp, palette::grey, 16 * dp,
                            id.bottom() + 6 * dp);
    TextStyle wrapped = explain.style();
    // Leaves room for the button at the right: 16 dp margins on both sides and 8 dp between. On a
    // screen 360 dp wide the text gets 164 dp and ends at 180, and the button starts at 188.
    wrapped.wrapWidth = ctx.W - 40 * dp - kButtonW * dp;
    explain.setStyle(wrapped);
    shrinkToFit(explain, wrapped.wrapWidth, 48 * dp, 8 * dp);
    auto& out = addImageButton(ctx, v,
                               {.image = "images/popupbtn.png", .width = kButtonW * dp, .height = kButtonH * dp,
                                .label = ctx.str("logout_btn"), .font = ctx.fontMed,
                                .fontSize = fittingSize(ctx, ctx.fontMed, ctx.str("logout_btn"), 16 * dp,
                                                        (kButtonW - 16) * dp, 9 * dp),
                                .tint = palette::red},
                               [this] { signOut(); });
    out.name = "logoutButton";
    out.setPosition(ctx.W - 16 * dp - kButtonW * dp / 2, explain.y + kButtonH * dp / 2);
    // Either the explanation or the button may reach lower, depending on how the text wraps, so
    // the lower of the two sets where the cloud panel begins.
    buildCloud(std::max(explain.bottom(), out.bottom()) + 12 * dp);
}

void ServerScene::buildSignedOut(float top) {
    const float dp = ctx.dp;
    Group& v = view();
    auto& prompt = addText(ctx, v, ctx.str("login_to_service"), ctx.fontReg, 16 * dp, palette::darkGrey, 16 * dp, top);
    TextStyle wrapped = prompt.style();
    wrapped.wrapWidth = ctx.W - 32 * dp;
    wrapped.align = TextAlign::center;
    prompt.setStyle(wrapped);
    shrinkToFit(prompt, wrapped.wrapWidth, 64 * dp, 10 * dp);
    auto& google = addImageButton(ctx, v,
                                  {.image = "images/googlebtn2.png", .pressedImage = "images/googlebtn.png",
                                   .width = kButtonW * dp, .height = kButtonH * dp},
                                  [this] { signIn(); });
    google.name = "googleButton";
    google.setPosition(ctx.centerX, prompt.bottom() + 12 * dp + kButtonH * dp / 2);
    buildCloud(google.bottom() + 12 * dp);
}

void ServerScene::buildCloud(float top) {
    const float dp = ctx.dp;
    Group& v = view();
    // The same fifth of the screen that buildStatus takes for its panel; the two must change
    // together.
    const float statusTop = ctx.H - ctx.H / 5;
    // Fills the space down to 12 dp above the status panel, but is never lower than 120 dp. With a
    // screen height of 640 dp and top at 200, statusTop is 512 and the height 300.
    const float height = std::max(120 * dp, statusTop - top - 12 * dp);
    auto& cloud = v.add<Image>("images/cloudbg.png", ctx.W - 24 * dp, height);
    cloud.setAnchor(0.5f, 0);
    cloud.setPosition(ctx.centerX, top);
    // At most a third of the height, while the row centres below lie 0.37 of it apart, so the two
    // buttons cannot overlap.
    const float side = std::min(64 * dp, height / 3);
    // The button spans from 36 dp to 36 dp plus its side, so the label starts 16 dp after it: with
    // a side of 64, the button ends at 100 and the label begins at 116.
    const float labelX = 12 * dp + side + 40 * dp;
    const float labelW = ctx.W - labelX - 24 * dp;
    struct Row {
        const char* image;
        const char* text;
        const char* name;
        std::function<void()> action;
        float y;
    };
    const Row rows[] = {
        {"images/sohr.png", "bacup_text", "backupButton", [this] { askBackup(); }, top + height * 0.33f},
        {"images/zagr.png", "restore_text", "restoreButton", [this] { askRestore(); }, top + height * 0.7f},
    };
    for (const auto& row : rows) {
        auto& button = addImageButton(ctx, v, {.image = row.image, .width = side, .height = side}, row.action);
        button.name = row.name;
        button.setPosition(12 * dp + side / 2 + 24 * dp, row.y);
        auto& label = addText(ctx, v, ctx.str(row.text), ctx.fontMed, 17 * dp, palette::darkGrey, labelX, row.y);
        shrinkToFit(label, labelW, side, 9 * dp);
        // Anchored by its middle only after shrinking, so the label stays centred on its button
        // whatever size it ended up with.
        label.setAnchor(0, 0.5f);
        label.setPosition(labelX, row.y);
    }
}

void ServerScene::buildStatus() {
    const float dp = ctx.dp;
    Group& v = view();
    const float height = ctx.H / 5;
    const float top = ctx.H - height;
    auto& panel = v.add<Rect>(ctx.W, height, palette::white);
    panel.setAnchor(0, 0);
    panel.setPosition(0, top);
    const float side = std::min(height - 16 * dp, 72 * dp);
    auto& whistle = v.add<Image>("images/svist.png", side, side);
    whistle.setAnchor(0, 0.5f);
    whistle.setPosition(12 * dp, top + height / 2);

    const int64_t program = ctx.store.get(statistic::currentProgram);
    const std::string programLabel =
        program < 1 ? ctx.str("no") : programWithPushups(*ctx.localize, int(program));
    // Progress that could not be read is shown as a default one, so the panel keeps its four
    // lines; askBackup refuses to send in that case.
    const CloudService::Progress shown = progress_.value_or(CloudService::Progress{});
    const std::string lines[] = {
        ctx.str("currentProgram") + programLabel,
        ctx.str("day") + shown.currentDay,
        ctx.str("totalPushups") + shown.total,
        ctx.str("level") + shown.level,
    };
    const float left = whistle.right() + 12 * dp;
    // Four equal lines with 6 dp kept free above and below; the 4 must match the number of entries
    // in lines. A panel 128 dp high gives 29 dp a line.
    const float lineH = (height - 12 * dp) / 4;
    for (size_t i = 0; i < std::size(lines); ++i) {
        auto& line = addText(ctx, v, lines[i], ctx.fontReg, 15 * dp, palette::darkGrey, left,
                             top + 6 * dp + lineH * float(i));
        shrinkToFit(line, ctx.W - left - 8 * dp, lineH, 8 * dp);
    }
}

void ServerScene::signIn() {
    // The just-signed-in flag stays unset on this path, so signing back in does not offer a
    // restore.
    if (run_.login) {
        // Signed out on this screen earlier in the run: the game services are not asked again.
        markSignedIn(*run_.login, userName_);
        showAgain();
        return;
    }
    // The players may arrive after the user has left; they reach this screen only while it is shown.
    ctx.gService->loadPlayer([this, alive = view().lifeToken()](const std::vector<platform::Player>& players) {
        if (!alive.expired()) playersLoaded(players);
    });
}

// Only the first player counts. With no player, or one without an id, an alert shows what was
// received and nothing is stored, so the screen stays signed out.
void ServerScene::playersLoaded(const std::vector<platform::Player>& players) {
    auto& alerts = *ctx.platform.alerts;
    if (players.empty()) {
        alerts.show("point 4", describe(players), {ctx.str("ok")}, {});
        return;
    }
    if (players.front().playerId.empty()) {
        alerts.show("point 3", describe(players), {ctx.str("ok")}, {});
        return;
    }
    // Must be set before the screen is entered again, as create reads it to decide on the restore
    // offer.
    run_.justSignedIn = true;
    markSignedIn(players.front().playerId, players.front().displayName);
    showAgain();
}

void ServerScene::markSignedIn(const std::string& login, const std::string& userName) {
    run_.login = login;
    // The three rows go in one batch because create accepts a sign-in only with all of them. A
    // failed commit is logged and the run still keeps the login.
    Batch rows;
    rows.set(settings::RememberMe, true);
    rows.set(settings::Email, login);
    rows.set(settings::userName, userName);
    if (!ctx.store.commit(rows, Store::Retry::none)) ctx.log.line("account: the sign-in could not be stored");
    const auto& password = ctx.config.accountPassword();
    if (!password) {
        // A missing password does not undo the sign-in; it is only logged here, as is a platform
        // without credential storage or a failed save.
        ctx.log.line("account: no account password is configured; backups cannot be sent");
    } else if (!ctx.platform.credentials ||
               !ctx.platform.credentials->save(CloudService::passwordCredential, *password)) {
        ctx.log.line("account: the account password could not be put in protected storage");
    }
}

void ServerScene::signOut() {
    ctx.gService->logOut();
    if (!ctx.store.update(settings::RememberMe, false, Store::Retry::none))
        ctx.log.line("account: the sign-out could not be stored");
    showAgain();
}

// Returns true when it has shown the request, and the caller then stops. After false the login is
// set, and nothing in this class clears it, so the later answers can dereference it.
bool ServerScene::tellToSignIn() {
    if (run_.login) return false;
    ctx.askPopup->show(ctx.str("enter_email_pass"), {ctx.str("ok")});
    return true;
}

// The password in protected storage comes first and the configured one is the fallback; empty when
// there is neither.
std::optional<std::string> ServerScene::accountPassword() {
    if (auto stored = ctx.cloud->storedPassword()) return stored;
    return ctx.config.accountPassword();
}

void ServerScene::askBackup() {
    if (tellToSignIn()) return;
    ask(ctx.str("backup_apply"), [this](int index) {
        // Answers count from 1 in the order of the buttons: 1 is ok, 2 is no.
        if (index != 1) return;
        const auto password = accountPassword();
        if (!password) {
            ctx.log.line("account: no account password is configured; the backup is not sent");
            return;
        }
        if (!progress_) {
            ctx.log.line("account: the progress could not be read; the backup is not sent");
            return;
        }
        AppContext& c = ctx;
        // Sends the progress and history read when the screen was entered, not a fresh reading.
        ctx.cloud->backup({*run_.login, *password}, *progress_, history_,
                          CloudService::SuccessAction{[&c] {
                                                          // Holds the context rather than the screen, so the
                                                          // popup's answer can lead home without needing this
                                                          // object.
                                                          c.askPopup->show(c.str("backup_success"), {c.str("ok")},
                                                                           [&c](const PopupAnswer&) {
                                                                               c.gotoScene(HomeScene::name,
                                                                                           SceneEffect::slideRight,
                                                                                           300);
                                                                           });
                                                      },
                                                      view().lifeToken()});
    });
}

void ServerScene::askRestore() {
    if (tellToSignIn()) return;
    ask(ctx.str("restore_apply"), [this](int index) {
        if (index != 1) {
            showAgain();
            return;
        }
        const auto password = accountPassword();
        if (!password) {
            ctx.log.line("account: no account password is configured; the restore is not sent");
            return;
        }
        ctx.cloud->restore({*run_.login, *password});
    });
}

// The token is checked before the answer is passed on, which is what lets the callers' callbacks
// capture this.
void ServerScene::ask(const std::string& text, std::function<void(int index)> onAnswer) {
    ctx.askPopup->show(text, {ctx.str("ok"), ctx.str("no")},
                       [alive = view().lifeToken(), onAnswer = std::move(onAnswer)](const PopupAnswer& answer) {
                           if (!alive.expired()) onAnswer(answer.index);
                       });
}

// Callers write their rows and run flags before this call, since the next create reads both.
void ServerScene::showAgain() { ctx.gotoScene(name); }

}  // namespace app
