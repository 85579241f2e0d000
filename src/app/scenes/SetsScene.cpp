/*
 * Lets the user tick exercises and hands the ticked numbers to the next scene. The ticks live in
 * the shared CustomChoices object and are edited in place, so rows, the check-all box and the
 * start button all work on the same array. Rows read the array at the moment they are drawn; a
 * change made to several ticks at once therefore needs drawList to show it. List indexes count
 * from 0 and exercise numbers from 1, and the conversion is made wherever the two meet.
 */
#include "app/scenes/SetsScene.h"

#include "app/data/store.h"
#include "app/data/trainingSettings.h"
#include "app/scenes/SetTrainingScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/infopullPopup.h"
#include "app/utils/uikit.h"
#include "engine/widgets/ListView.h"

namespace app {

using namespace engine;

namespace {

constexpr float kCheckAllSize = 46, kListTop = 64, kRowH = 72;
constexpr float kEdge = 16, kTitleLeft = 72, kTitleSize = 14, kLabelSize = 16, kIconSize = 56;
constexpr float kBoxW = 50, kBoxH = 52;

}  // namespace

SetsScene::SetsScene(AppContext& ctx, CustomChoices& choices) : AppScene(ctx), choices_(choices) {}

SetsScene::~SetsScene() = default;

void SetsScene::create(const nlohmann::json&) {
    // Exercises without a stored choice start ticked; an explicit false is left as it is.
    for (auto& choice : choices_.selection())
        if (!choice) choice = true;
    // Read once, before the first drawList, which depends on it.
    remember_ = ctx.store.get(trainingSettings::remember);
    // Must exist before the rows can be tapped, and closeOwnPopup uses it without a null check.
    info_ = std::make_unique<InfopullPopup>(ctx);

    const float dp = ctx.dp;
    addBackground(ctx, view());
    addHeader(ctx, view(), ctx.str("excercize"),
              [&ctx = ctx] { ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 200); });
    auto& play = addHeaderStartButton(ctx, view(), [this] { start(); });

    addCheckAll();
    ListViewOptions options;
    options.width = ctx.W;
    options.height = ctx.H - ctx.headerH - kListTop * dp;
    options.bounce = ScrollBounce::noBounce;
    options.renderRow = [this](Group& row, int index) { drawRow(row, index); };
    // The row index counts from 0 and the popup takes an exercise number, so the first row shows
    // exercise 1.
    options.onRowTap = [this](int index) { info_->show(index + 1); };
    auto& list = view().add<ListView>(ctx.scheduler(), std::move(options));
    list.setPosition(0, ctx.headerH + kListTop * dp);
    // Has to be set before drawList, which works through this pointer.
    list_ = &list;
    drawList();
    // The start button overlaps the header's lower edge, above the list.
    play.toFront();
}

void SetsScene::addCheckAll() {
    const float dp = ctx.dp, middle = ctx.headerH + kListTop * dp / 2;
    // The tick boxes in the rows take their state when drawn, so after the array is overwritten
    // the list is drawn again.
    auto& box = addTickBox(view(), kCheckAllSize * dp, kCheckAllSize * dp, true, [this](bool on) {
        for (auto& choice : choices_.selection()) choice = on;
        drawList();
    });
    // Centred with the width of the row boxes, not its own, so that this smaller box lines up with
    // the column below it at 16 + 25 = 41 dp.
    box.setPosition((kEdge + kBoxW / 2) * dp, middle);
    auto& label = addText(ctx, view(), ctx.str("checkAll"), ctx.fontMed, kLabelSize * dp, palette::darkGrey,
                          kTitleLeft * dp, middle);
    label.setAnchor(0, 0.5f);
}

void SetsScene::drawList() {
    if (remember_)
        for (auto& choice : choices_.selection()) choice = true;
    // The old rows go first, so a second call replaces the list instead of adding another set.
    // Inserting in order makes row index n - 1 stand for exercise n.
    list_->deleteAllRows();
    for (int n = 1; n <= Exercise::count; ++n) list_->insertRow(kRowH * ctx.dp);
}

void SetsScene::drawRow(Group& row, int index) {
    const float dp = ctx.dp, rowH = kRowH * dp;
    const Exercise& exercise = *findExercise(index + 1);
    auto& bg = row.add<Image>("images/programbg.png", ctx.W, rowH);
    bg.setAnchor(0, 0);
    // A single tick is written straight into the shared selection; the box already shows its new
    // state, so no redraw is needed.
    auto& box = addTickBox(row, kBoxW * dp, kBoxH * dp, choices_.selection()[size_t(index)].value_or(true),
                           [this, index](bool on) { choices_.selection()[size_t(index)] = on; });
    box.setPosition((kEdge + kBoxW / 2) * dp, rowH / 2);
    auto& title = addText(ctx, row, ctx.str(exercise.titleKey()), ctx.fontMed, kTitleSize * dp, palette::darkGrey,
                          kTitleLeft * dp, rowH / 2);
    // The limit keeps the title off the icon: with a width of 360 and dp = 1 it may run from 72 to
    // 72 + 216 = 288, which is where the icon begins (360 - 16 - 56).
    shrinkToFit(title, ctx.W * 0.6f, rowH, 10 * dp);
    title.setAnchor(0, 0.5f);
    auto& icon = row.add<Image>(exercise.iconPath(), kIconSize * dp, kIconSize * dp);
    icon.setPosition(ctx.W - (kEdge + kIconSize / 2) * dp, rowH / 2);
}

void SetsScene::start() {
    nlohmann::json selected = nlohmann::json::array();
    const auto& selection = choices_.selection();
    // Collected in ascending order without repeats, which the receiving scene demands; it discards
    // a list that is out of order.
    for (int n = 1; n <= Exercise::count; ++n)
        if (selection[size_t(n - 1)].value_or(false)) selected.push_back(n);
    // With nothing ticked the user gets an alert and stays here, and nothing is stored.
    if (selected.empty()) {
        ctx.platform.alerts->show(ctx.str("warning"), ctx.str("excercize"), {ctx.str("ok")}, [](int) {});
        return;
    }
    // A refused write is logged; the choice still holds for this run.
    choices_.storeSelection();
    ctx.gotoScene(SetTrainingScene::name, SceneEffect::slideLeft, 200, {{"selectedEx", selected}});
}

bool SetsScene::closeOwnPopup() { return info_->isOnScreen() && info_->destroy(); }

}  // namespace app
