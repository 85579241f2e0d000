/*
 * Lets the user type the count of a max test and passes a checked number on to the screen. Text
 * from the field arrives through three callbacks: an edit goes through edited(), which may put the
 * old text back, while a submit or the end of editing goes straight to take(). Both paths end in
 * accepted_ and result_, and the OK button looks only at result_, never at the field. The
 * callbacks hold `this`, so the object has to stay at its address for as long as the field or the
 * button can call it.
 */
#include "app/utils/testEntryForm.h"

#include <algorithm>

#include "app/AppContext.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/uikit.h"
#include "engine/display/Image.h"

namespace app {

using namespace engine;

namespace {

// Form geometry in dp, from the panel's top edge.
constexpr float kPanelGap = 12, kPanelH = 264;
constexpr float kPromptTop = 26, kPromptSide = 32, kPromptSize = 20, kPromptMinSize = 14;
constexpr float kFieldBgW = 240, kFieldBgH = 68, kFieldW = 78, kFieldH = 38, kFieldTextSize = 26;
constexpr float kOkW = 80, kOkH = 40, kOkBottomGap = 28, kRowGap = 14;
constexpr float kHintSize = 12, kHintGap = 6;

}  // namespace

TestEntryForm::TestEntryForm(AppContext& ctx, Group& view, std::function<void(int)> onResult)
    : ctx_(ctx), onResult_(std::move(onResult)) {
    build(view);
}

void TestEntryForm::build(Group& view) {
    const float dp = ctx_.dp;
    addBackground(ctx_, view);
    // This callback captures the context and not the form, because the header stays in the view
    // after remove() and must still work then.
    addHeader(ctx_, view, ctx_.str("attention"),
              [&ctx = ctx_] { ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300); });

    // Everything below goes into a group of its own, so that remove() can take it away in one step
    // without touching the background and the header in `view`.
    Group& form = view.add<Group>();
    form_ = form.ref(&form);
    const float top = ctx_.headerH + kPanelGap * dp;
    auto& panel = form.add<Image>("images/cloudbg.png", ctx_.W, kPanelH * dp);
    panel.setAnchor(0.5f, 0);
    panel.setPosition(ctx_.centerX, top);

    // From the bottom up: OK, the field, and the prompt in the room left above them.
    const float okY = top + (kPanelH - kOkBottomGap - kOkH / 2) * dp;
    // In dp below the panel's top, OK is centred at 264 - 28 - 20 = 216 and the field at 216 - (20
    // + 14 + 34) = 148. The field's background then starts at 114, which leaves the prompt 114 -
    // 14 - 26 = 74 dp. A change to one height or gap moves everything above it.
    const float fieldY = okY - (kOkH / 2 + kRowGap + kFieldBgH / 2) * dp;
    const float promptTop = top + kPromptTop * dp;
    const float promptRoom = fieldY - kFieldBgH / 2 * dp - kRowGap * dp - promptTop;

    TextStyle promptStyle;
    promptStyle.font = ctx_.fontReg;
    promptStyle.size = kPromptSize * dp;
    promptStyle.color = palette::darkGrey;
    promptStyle.wrapWidth = ctx_.W - 2 * kPromptSide * dp;
    promptStyle.align = TextAlign::center;
    auto& prompt = form.add<Text>(ctx_.fonts(), ctx_.str("do_max_pushups"), promptStyle);
    // The size has to be settled before prompt.height is used for centring. A prompt that is too
    // tall even at the smallest size starts at promptTop and runs downwards, since max() stops the
    // offset from going negative.
    shrinkToFit(prompt, promptStyle.wrapWidth, promptRoom, kPromptMinSize * dp);
    prompt.setAnchor(0.5f, 0);
    prompt.setPosition(ctx_.centerX, promptTop + std::max(0.f, (promptRoom - prompt.height) / 2));

    auto& fieldBg = form.add<Image>("images/enter_bg.png", kFieldBgW * dp, kFieldBgH * dp);
    fieldBg.setPosition(ctx_.centerX, fieldY);

    NumericFieldOptions options;
    options.width = kFieldW * dp;
    options.height = kFieldH * dp;
    options.style = {ctx_.fontMed, kFieldTextSize * dp, palette::darkGrey, 0, TextAlign::center, false};
    options.caretColor = palette::green;
    options.keypad = KeypadMode::onScreen;
    options.keypadLayer = &ctx_.runtime.stage().systemLayer();
    options.keypadLook.keyHeight = 46 * dp;
    options.keypadLook.gap = 6 * dp;
    options.keypadLook.keyCornerRadius = 6 * dp;
    options.keypadLook.labelStyle = {ctx_.fontReg, 24 * dp, palette::darkGrey};
    options.keypadLook.okLabel = ctx_.str("ok");
    options.onEditing = [this](const std::string& text) { edited(text); };
    // These two skip edited(), so text over the limit is simply ignored here: the hint and the
    // field do not change.
    options.onSubmitted = [this](const std::string& text) { take(text); };
    options.onEnded = [this](const std::string& text) { take(text); };
    auto& field = form.add<NumericField>(ctx_.runtime, std::move(options));
    field.setAnchor(0.5f, 0.5f);
    // Lifted a little off the green line at the bottom of its background.
    field.setPosition(ctx_.centerX, fieldY - 3 * dp);
    field_ = field.ref(&field);

    // In this function `ok` names the button, so the callback needs this->ok() to reach the
    // method.
    auto& ok = addImageButton(ctx_, form,
                              {.image = "images/popupbtn.png", .width = kOkW * dp, .height = kOkH * dp,
                               .label = ctx_.str("ok"), .font = ctx_.fontMed, .fontSize = 16 * dp},
                              [this] { this->ok(); });
    ok.setPosition(ctx_.centerX, okY);

    TextStyle hintStyle{ctx_.fontReg, kHintSize * dp, palette::red};
    hintStyle.wrapWidth = ctx_.W - 2 * kPromptSide * dp;
    hintStyle.align = TextAlign::center;
    auto& tooLong = form.add<Text>(ctx_.fonts(), ctx_.str("max_test_digits"), hintStyle);
    tooLong.setAnchor(0.5f, 0);
    tooLong.setPosition(ctx_.centerX, okY + (kOkH / 2 + kHintGap) * dp);
    tooLong.visible = false;
    tooLong_ = tooLong.ref(&tooLong);
}

void TestEntryForm::focus() {
    if (auto* field = field_.get()) field->setFocus(true);
}

void TestEntryForm::releaseKeyboard() {
    if (auto* field = field_.get()) field->setFocus(false);
}

// Empties the refs too, so that a later focus() or releaseKeyboard() finds no field to act on.
// accepted_ and result_ keep their values.
void TestEntryForm::remove() {
    if (auto* form = form_.get()) form->removeSelf();
    form_ = {};
    field_ = {};
    tooLong_ = {};
}

// "25" gives 25 and "007" gives 7, while "" and "12a" give nothing. The length check comes first
// and keeps n at 9999 or below, so the sum cannot overflow. Zero is a valid count here; ok() is
// what turns it down.
std::optional<int> TestEntryForm::countOf(std::string_view text) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// With "1234" accepted, typing a 5 brings in "12345": the hint appears, the field is set back to
// "1234" and result_ stays 1234.
void TestEntryForm::edited(const std::string& text) {
    // Digits beyond what a real count can have are refused whole: the field goes back
    // to what it held, so a pasted long number leaves the form as it was.
    const bool tooLong = text.size() > maxDigits;
    if (auto* hint = tooLong_.get()) hint->visible = tooLong;
    if (tooLong) {
        if (auto* field = field_.get()) field->setText(accepted_);
        return;
    }
    take(text);
}

// An empty text is accepted as well and leaves result_ without a value, so clearing the field also
// withdraws the number typed before.
void TestEntryForm::take(const std::string& text) {
    if (text.size() > maxDigits) return;
    accepted_ = text;
    result_ = countOf(text);
}

void TestEntryForm::ok() {
    if (!result_ || *result_ <= 0) {
        ctx_.log.line("enter pushups");
        return;
    }
    // The focus is given up before the screen is told, because onResult_ may call remove(), after
    // which field_ is empty.
    if (auto* field = field_.get()) field->setFocus(false);
    ctx_.log.line("pushupsResult " + std::to_string(*result_));
    if (onResult_) onResult_(*result_);
}

}  // namespace app
