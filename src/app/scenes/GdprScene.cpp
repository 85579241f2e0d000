/*
 * Lays out the advertising consent page once and stores the user's one answer. create() works from
 * top to bottom: each block takes its place from the lower edge of the one before, so a block must
 * be positioned before the next is built. The two buttons both end in answer(), which writes the
 * choice and then moves on to the home scene. The link in the middle only opens the policy page
 * and leaves the question standing.
 */
#include "app/scenes/GdprScene.h"

#include <algorithm>

#include "app/config.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"
#include "engine/widgets/Button.h"

namespace app {

using namespace engine;

namespace {

constexpr const char* kTitle = "Privacy and policy";
constexpr const char* kExplanation =
    "Application Pushups personalizes your advertising experience with the help of advertising partners. These "
    "partners may collect and process personal data such as device identifiers, location data, and other "
    "demographic and interest data to provide advertising experience tailored to you. By consenting to this "
    "improved ad experience, you'll see ads that these partners believe are more relevant to you.";
constexpr const char* kLearnMore = "Learn more";
constexpr const char* kAgeConfirmation =
    "By agreeing, you confirm that you are over the age of 16 and would like a personalized ad experience.";
constexpr const char* kAgree = "YES, I AGREE";
constexpr const char* kDecline = "NO, THANKS";
constexpr const char* kStillAds =
    "I understand that I will still see ads, but they may not be as relevant to my interests.";

constexpr Color kPressedRed = Color::rgb(0xB71C1C);
constexpr Color kPressedWhite = Color::rgb(0xEEEEEE);
constexpr Color kOutline = Color::rgb(0xBDBDBD);

}  // namespace

void GdprScene::create(const nlohmann::json&) {
    const float dp = ctx.dp;
    const float margin = 16 * dp;
    const float width = ctx.W - 2 * margin;
    Group& v = view();

    auto& background = v.add<Rect>(ctx.W, ctx.H, palette::white);
    background.setAnchor(0, 0);
    auto& bar = v.add<Rect>(ctx.W, ctx.headerH, palette::green);
    bar.setAnchor(0, 0);
    auto& title = v.add<Text>(ctx.fonts(), kTitle, TextStyle{.font = "Roboto-Bold", .size = ctx.fontH,
                                                             .color = palette::white});
    title.setPosition(ctx.centerX, ctx.headerH / 2);

    // Adds wrapped text whose upper edge is at `top`; the anchor is the top left corner, so `top`
    // can be the previous block's bottom() plus a gap. The reference is returned because the
    // wrapped height, and with it bottom(), depends on the text and the screen width.
    auto paragraph = [&](const char* text, float size, Color color, float top) -> Text& {
        auto& t = v.add<Text>(ctx.fonts(), text,
                              TextStyle{.font = ctx.fontReg, .size = size, .color = color, .wrapWidth = width});
        t.setAnchor(0, 0);
        t.setPosition(margin, top);
        return t;
    };
    const auto& explanation = paragraph(kExplanation, 12 * dp, palette::black, ctx.headerH + margin);

    // The link sits in the middle of the screen unless the text above reaches further.
    const float linkH = 40 * dp;
    // The link is positioned by its centre, hence the added half height. With dp 1 and the
    // explanation ending at 300, the lower limit is 300 + 8 + 20 = 328: a screen centre of 240
    // gives 328, one of 400 stays 400.
    const float linkY = std::max(ctx.centerY, explanation.bottom() + 8 * dp + linkH / 2);
    TextStyle linkStyle{.font = ctx.fontMed, .size = 14 * dp, .color = palette::red};
    // Both face colours are fully transparent, so a press shows only in the label's colour. A link
    // that does not open is just logged, and the user can still answer.
    auto& link = v.add<Button>(
        ctx.fonts(),
        ButtonOptions{.width = 160 * dp, .height = linkH,
                      .face = ButtonShape{Color{0, 0, 0, 0}, Color{0, 0, 0, 0}},
                      .label = ButtonLabel{kLearnMore, linkStyle, kPressedRed},
                      .onRelease = [this] {
                          const std::string url = ctx.config.privacyPolicyUrl();
                          if (!ctx.platform.links->open(url)) ctx.log.line("gdpr: could not open " + url);
                      }});
    link.setPosition(ctx.centerX, linkY);

    const auto& age = paragraph(kAgeConfirmation, 12 * dp, palette::black, link.bottom() + 8 * dp);

    const float buttonH = 40 * dp;
    auto& agree = v.add<Button>(
        ctx.fonts(),
        ButtonOptions{.width = width, .height = buttonH, .face = ButtonShape{palette::red, kPressedRed, 2 * dp},
                      .label = ButtonLabel{kAgree, {.font = ctx.fontMed, .size = 14 * dp, .color = palette::white}},
                      .onRelease = [this] { answer(Consent::agreed); }});
    agree.setAnchor(0.5f, 0);
    // The anchor is the middle of the top edge, so y is the button's upper edge, as in the
    // paragraphs. The button below relies on this when it reads agree.bottom().
    agree.setPosition(ctx.centerX, age.bottom() + 16 * dp);
    auto& decline = v.add<Button>(
        ctx.fonts(),
        ButtonOptions{.width = width, .height = buttonH, .face = ButtonShape{palette::white, kPressedWhite, 2 * dp},
                      .label = ButtonLabel{kDecline, {.font = ctx.fontMed, .size = 12 * dp, .color = palette::black}},
                      .onRelease = [this] { answer(Consent::declined); }});
    decline.setAnchor(0.5f, 0);
    decline.setPosition(ctx.centerX, agree.bottom() + 8 * dp);
    // A hairline around the white button, so that it reads as one on the white page.
    auto& outline = v.add<Rect>(width, buttonH, Color{}, 2 * dp);
    // Without a fill the frame, which is added after the button and lies over it, leaves the label
    // and the pressed colour visible.
    outline.fillColor.reset();
    outline.strokeColor = kOutline;
    // Half a dp, but not under one unit: dp 1 gives 1 instead of 0.5, dp 3 gives 1.5.
    outline.strokeWidth = std::max(1.f, dp / 2);
    outline.setAnchor(0.5f, 0);
    outline.setPosition(decline.x, decline.y);

    // At the bottom of the screen, or under the buttons where the screen is short.
    auto& note = paragraph(kStillAds, 10 * dp, palette::grey, 0);
    // Set only now because the note's height is known once its text is wrapped; the 0 above is a
    // placeholder. With dp 1, H 480 and a note 30 high, the bottom place is 480 - 16 - 30 = 434;
    // buttons ending at 440 push it to 448.
    note.y = std::max(decline.bottom() + 8 * dp, ctx.H - margin - note.height);
}

// A refusal is stored as false, which is a different state from no stored value at all. The write
// comes before the scene change, so the home scene starts with the answer in place.
void GdprScene::answer(Consent consent) {
    ctx.platform.preferences->setBool("app", "gdpr_result", consent == Consent::agreed);
    ctx.gotoScene(HomeScene::name, SceneEffect::slideLeft, 300);
}

}  // namespace app
