/*
 * Puts up a question with answer buttons, one at a time. Both show() overloads go through
 * request(), which builds the popup at once or, while one is on screen, parks the request until
 * closed() takes it up. Drawing is left to fill(), which buildApart() also uses to lay out the
 * same content in a group the caller owns.
 */
#include "app/utils/askingPopup.h"

#include "app/AppContext.h"
#include "app/utils/localize.h"
#include "app/utils/uikit.h"

namespace app {

using namespace engine;

namespace {

constexpr size_t kLongPanelBytes = 130;  // from here on the taller panel
constexpr size_t kSmallTypeBytes = 120;  // from here on the smaller type

}  // namespace

void AskingPopup::show(std::optional<std::string> text, std::vector<std::string> labels, PopupListener listener) {
    request({std::move(text), std::move(labels), std::move(listener), std::nullopt});
}

void AskingPopup::show(std::optional<std::string> text, std::vector<std::string> labels,
                       const engine::DisplayObject& owner, PopupListener listener) {
    request({std::move(text), std::move(labels), std::move(listener), owner.lifeToken()});
}

void AskingPopup::request(Request request) {
    // There is one waiting place: a later request replaces the one already waiting, whose listener
    // is then never called.
    if (isOnScreen()) {
        pending_ = std::move(request);
        return;
    }
    build(std::move(request));
}

void AskingPopup::build(Request request) {
    // Checked here and not in request(), because the owner may go away while its question waits.
    if (request.ownerGone()) return;
    if (!request.text) {
        ctx_.log.line("ERROR! Text wasn't found");
        return;
    }
    fill(open(), std::move(request));
}

std::unique_ptr<Group> AskingPopup::buildApart(std::string text, std::vector<std::string> labels) {
    std::unique_ptr<Group> g = frame();
    // With no listener, a press in this group reports to nobody.
    fill(*g, {std::move(text), std::move(labels), {}, std::nullopt});
    return g;
}

void AskingPopup::fill(Group& g, Request request) {
    if (request.labels.empty()) request.labels.push_back(ctx_.str("ok"));
    const std::string& text = *request.text;
    const float dp = ctx_.dp;
    // Lengths are in bytes, so accented or non-Latin UTF-8 text reaches the limits with fewer
    // characters; 125 bytes gives small type in the 240 dp panel.
    const bool longText = text.size() >= kLongPanelBytes;

    const float panelW = ctx_.W - ctx_.marginAlert;
    const float panelH = (longText ? 352 : 240) * dp;
    auto& panel = g.add<Image>("images/cloudbg.png", panelW, panelH);
    panel.setPosition(ctx_.centerX, ctx_.centerY);
    const float panelTop = ctx_.centerY - panelH / 2;
    const float panelBottom = ctx_.centerY + panelH / 2;

    TextStyle style;
    style.font = ctx_.fontReg;
    style.size = (text.size() < kSmallTypeBytes ? 18 : 14) * dp;
    style.color = palette::darkGrey;
    style.wrapWidth = ctx_.W - 114 * dp;
    style.align = TextAlign::center;
    auto& body = g.add<Text>(ctx_.fonts(), text, style);
    body.setAnchor(0.5f, 0);
    // Long text starts 68 dp above the centre with one label (120 - 52), and 128 dp above with
    // more (180 - 52).
    const float referenceTop = ctx_.centerY - (request.labels.size() > 1 ? 360 : 240) * dp / 2;
    body.setPosition(ctx_.centerX, longText ? referenceTop + 52 * dp : panelTop + 56 * dp);

    const float bw = 112 * dp, bh = 42 * dp;
    auto listener = request.listener;
    // The listener runs while the popup is still up, so a question it asks waits and follows this one.
    auto press = [this, listener, owner = request.owner](int index) {
        // An answer for a vanished owner is dropped, but the popup still closes.
        const bool ownerGone = owner && owner->expired();
        if (listener && !ownerGone) listener({"clicked", index});
        // The listener may already have closed the popup itself.
        if (isOnScreen()) close();
    };
    if (request.labels.size() <= 2) {
        addAnswerButtons(g, request.labels, panelBottom - 24 * dp - bh / 2, press);
        return;
    }
    for (size_t i = 0; i < request.labels.size(); ++i) {
        const int index = int(i) + 1;
        auto& button = addImageButton(ctx_, g,
                                      {.image = "images/popupbtn.png", .width = bw, .height = bh,
                                       .label = request.labels[i], .font = ctx_.fontMed, .fontSize = 14 * dp},
                                      [press, index] { press(index); });
        // Centres are 46 dp apart, leaving 4 dp between buttons 42 dp high.
        button.setPosition(ctx_.centerX, body.bottom() + 8 * dp + bh / 2 + float(i) * 46 * dp);
    }
}

void AskingPopup::closed() {
    if (!pending_) return;
    Request next = std::move(*pending_);
    // A moved-from optional still holds a value, so without the reset the next close would build
    // an emptied request.
    pending_.reset();
    build(std::move(next));
}

}  // namespace app
