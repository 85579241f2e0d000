/*
 * Tests the rules of the exercise in the two places that show them: the guide opened for a new
 * user and the rules screen. The helpers walk the display tree directly, so they also find texts
 * scrolled out of sight, which the harness's own view of visible texts would miss. The guide lives
 * in the stage's overlay layer and the rules screen in the scene layer, and the tests search the
 * matching one. Whether the guide opens depends on two stored values, the push-up total and
 * firstView, which the tests set up through seeds, a second start or a locked database.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <set>

#include "app/AppScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/rulesText.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"
#include "engine/display/Sprite.h"
#include "support/AppHarness.h"
#include "support/ScreenChecks.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::returningUser;

namespace {

// Every text under the group in drawing order, also those scrolled out of sight.
std::vector<const engine::Text*> textsUnder(const engine::DisplayObject& o) {
    std::vector<const engine::Text*> out;
    // A std::function, because the lambda has to call itself by name. A parent is visited before
    // its children, and children in their stored order.
    std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& d) {
        if (auto* t = dynamic_cast<const engine::Text*>(&d)) out.push_back(t);
        if (d.isGroup())
            for (const auto& c : static_cast<const engine::Group&>(d).children()) walk(*c);
    };
    walk(o);
    return out;
}

// The texts under the group that are paragraphs of the rules, in drawing order.
std::vector<std::string> rulesParagraphs(const engine::DisplayObject& root, const std::vector<std::string>& lines) {
    // Texts that match no line, such as headings and button labels, are dropped. Comparing the
    // result with `lines` therefore fails on a missing, repeated or misplaced paragraph, but not
    // on other texts nearby.
    std::vector<std::string> out;
    for (const auto* t : textsUnder(root))
        if (std::find(lines.begin(), lines.end(), t->text()) != lines.end()) out.push_back(t->text());
    return out;
}

// Searches depth first, starting with the object itself, and returns the first match or null. The
// pointer belongs to the display tree and is valid only as long as that object stays in it.
const engine::DisplayObject* findNamed(const engine::DisplayObject& o, const std::string& name) {
    if (o.name == name) return &o;
    if (!o.isGroup()) return nullptr;
    for (const auto& c : static_cast<const engine::Group&>(o).children())
        if (auto* found = findNamed(*c, name)) return found;
    return nullptr;
}

// The same walk as findNamed, choosing by type: with several sprites under the object, the first
// in drawing order wins.
const engine::Sprite* findSprite(const engine::DisplayObject& o) {
    if (auto* s = dynamic_cast<const engine::Sprite*>(&o)) return s;
    if (!o.isGroup()) return nullptr;
    for (const auto& c : static_cast<const engine::Group&>(o).children())
        if (auto* s = findSprite(*c)) return s;
    return nullptr;
}


// No question popup in the way: the game services question was answered before.
AppHarnessOptions answeredBefore(std::function<void(app::Store&)> more = {}) {
    // `more` runs after the common row is stored. It is checked first because calling an empty
    // std::function throws.
    AppHarnessOptions o;
    o.seed = [more](app::Store& s) {
        s.insert(Table::settings, "gameserv", "false");
        if (more) more(s);
    };
    return o;
}

// A screen that counts every touch that reaches it.
class TouchCounter : public app::AppScene {
public:
    // The count lives in the test and is held by reference, so it outlasts the scene object and
    // can be read from outside.
    TouchCounter(app::AppContext& ctx, int& touches) : AppScene(ctx), touches_(touches) {}
    void create(const nlohmann::json&) override {
        auto& area = view().add<engine::Rect>(ctx.W, ctx.H, app::palette::background);
        area.setAnchor(0, 0);
        area.onTouch = [this](const engine::TouchEvent&) {
            ++touches_;
            return true;
        };
    }

private:
    int& touches_;
};

}  // namespace

TEST(RulesText, EachLineBreakEndsAParagraph) {
    using Lines = std::vector<std::string>;
    // A break ends a paragraph rather than separating two. So "one\n\nthree\n" gives three entries
    // with an empty one in the middle, and its final break adds no fourth.
    const std::vector<std::pair<std::string, Lines>> cases{
        {"1. a\n2. b\n3. c\n4. d\n5. e\n6. f\n7. g\n8. h\n",
         {"1. a", "2. b", "3. c", "4. d", "5. e", "6. f", "7. g", "8. h"}},
        {"one\ntwo", {"one", "two"}},  // the last line needs no break
        {"one\n\nthree\n", {"one", "", "three"}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(app::splitRulesLines(text), lines) << text;
}

TEST(RulesText, EightLinesStackAsEightBlocksInOrder) {
    AppHarness h(returningUser());
    // The paragraphs go straight into the scene layer, so their positions do not depend on any
    // screen's layout.
    engine::Group& parent = h.runtime().stage().sceneLayer().add<engine::Group>();
    const std::string text = "1. a\n2. b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b b\n"
                             "3. c\n4. d\n5. e\n6. f\n7. g\n8. h\n";
    const float top = 40, width = 200;
    const float bottom = app::addRulesParagraphs(h.ctx(), parent, text, top, {8, width, 14, app::palette::grey});
    const auto blocks = textsUnder(parent);
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[0]->text(), "1. a");
    EXPECT_EQ(blocks[7]->text(), "8. h");
    EXPECT_GT(blocks[1]->lines().size(), 1u);  // a long rule wraps inside its block
    // y carries the lower edge of the previous block. The first block must start at 40 and each
    // later one exactly where the last ended, so a gap or an overlap fails, and the returned value
    // must be the final edge.
    float y = top;
    for (const auto* b : blocks) {
        EXPECT_FLOAT_EQ(b->top(), y) << b->text();
        EXPECT_FLOAT_EQ(b->left(), 8);
        EXPECT_LE(b->textWidth(), width);
        y = b->bottom();
    }
    EXPECT_FLOAT_EQ(bottom, y);
}

TEST(FirstLaunch, ANewUsersFirstHomeScreenOpensItOnceAndNeverAgain) {
    std::filesystem::path dir;
    {
        AppHarness h(answeredBefore());
        // The second start below needs this store, so the directory must outlive the first
        // harness. The test then has to remove it itself at the end.
        h.keepDataDirectory();
        dir = h.dataDirectory();
        ASSERT_EQ(h.sceneName(), "scenetemplate");
        auto& guide = *h.ctx().firstLaunch;
        ASSERT_TRUE(guide.isShown());
        // The setting is written as the guide opens, not when OK is tapped: at this point nothing
        // has been tapped yet.
        EXPECT_EQ(h.setting("firstView"), std::optional<std::string>("true"));
        EXPECT_TRUE(h.shows(h.ctx().str("rules")));
        EXPECT_TRUE(h.showsImage("images/pushups/2.png"));

        guide.show();  // a second call while it is up adds nothing
        h.advance(16);
        EXPECT_EQ(h.textsContaining(h.ctx().str("rules")).size(), 1u);

        ASSERT_TRUE(h.tapText(h.ctx().str("ok")));
        EXPECT_FALSE(guide.isShown());
        EXPECT_FALSE(h.showsImage("images/pushups/2.png"));
        // Leaving and coming back enters the home screen a second time, which is where a guide
        // would open again.
        h.ctx().gotoScene("scenes.rules");
        h.advance(32);
        h.ctx().gotoScene("scenetemplate");
        h.advance(32);
        ASSERT_EQ(h.sceneName(), "scenetemplate");
        EXPECT_FALSE(guide.isShown());
    }
    AppHarnessOptions again;
    // No seed is given, so what this start knows about the user comes from the kept directory.
    again.dataDir = dir;
    AppHarness next(again);
    ASSERT_EQ(next.sceneName(), "scenetemplate");
    EXPECT_FALSE(next.ctx().firstLaunch->isShown());
    std::filesystem::remove_all(dir);
}

TEST(FirstLaunch, AUserWithPushUpsNeverSeesIt) {
    AppHarness h(answeredBefore([](app::Store& s) { s.insert(Table::statistic, "total", "350"); }));
    ASSERT_EQ(h.sceneName(), "scenetemplate");
    h.ctx().firstLaunch->show();  // also when asked directly
    h.advance(16);
    EXPECT_FALSE(h.ctx().firstLaunch->isShown());
    EXPECT_FALSE(h.showsImage("images/pushups/2.png"));
    // The guide was turned down because of the push-ups alone, so firstView must stay unwritten.
    EXPECT_EQ(h.setting("firstView"), std::nullopt);
}

TEST(FirstLaunch, ARefusedWriteShowsNoGuideAndTheNextEntryTriesAgain) {
    // Pushes at first, so that start-up's home screen opens no guide.
    AppHarness h(answeredBefore([](app::Store& s) { s.insert(Table::statistic, "total", "350"); }));
    // With the total back at 0 and firstView still unset, the user counts as new again and the
    // next show() is due.
    ASSERT_TRUE(h.store().update(Table::statistic, "total", "0"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((h.dataDirectory() / "pushups.sqlite").c_str(), &other), SQLITE_OK);
    // A second connection to the same file takes the exclusive lock and holds it until ROLLBACK,
    // so the app's own access fails during show().
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    h.ctx().firstLaunch->show();
    // Rolling back releases the lock and changes no data, so the later attempt meets the same
    // store as before.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    h.advance(16);
    EXPECT_FALSE(h.ctx().firstLaunch->isShown());
    // The locked store refuses the reads as well as the write: the user is told.
    EXPECT_TRUE(h.shows(h.ctx().str("db_read_failed")) || h.shows(h.ctx().str("db_write_failed")));

    while (h.popupShown()) h.ctx().askPopup->destroy();
    h.ctx().firstLaunch->show();
    EXPECT_TRUE(h.ctx().firstLaunch->isShown());
    EXPECT_EQ(h.setting("firstView"), std::optional<std::string>("true"));
}

TEST(FirstLaunch, NothingBeneathReactsWhileItIsShown) {
    AppHarness h(answeredBefore());
    int touches = 0;
    // The factory captures by reference, so the scene it makes counts into this test's own
    // variable.
    h.runtime().scenes().registerScene("touchCounter",
                                       [&] { return std::make_unique<TouchCounter>(h.ctx(), touches); });
    ASSERT_TRUE(h.ctx().firstLaunch->isShown());  // opened by the home screen
    h.ctx().gotoScene("touchCounter");
    h.advance(32);
    ASSERT_TRUE(h.ctx().firstLaunch->isShown());  // it lies above the scenes

    const float w = h.ctx().W, hh = h.ctx().H;
    // The middle, three corners and a point just above the lower edge: a guide that covered only
    // part of the screen would let one of these through.
    for (auto [x, y] : {std::pair{w / 2, hh / 2}, {5.f, 5.f}, {w - 5, hh - 5}, {5.f, hh - 5}, {w / 2, hh - 10}})
        h.tapAt(x, y);
    // A drag is tried as well, since it delivers touches that move and not only taps.
    h.drag(w / 2, hh * 0.7f, w / 2, hh * 0.2f);
    EXPECT_EQ(touches, 0);
    EXPECT_TRUE(h.ctx().firstLaunch->isShown());

    ASSERT_TRUE(h.tapText(h.ctx().str("ok")));
    // This tap is the control: if the counter could not be reached at all, the zero above would
    // prove nothing.
    h.tapAt(w / 2, hh / 2);
    EXPECT_GT(touches, 0);  // once it is gone, the screen beneath reacts again
}

// On phones and tablets, in long languages: while rules lie below the guide's lower
// edge a cue says so; scrolled to the end, the last rule lies whole above OK and the
// cue is gone.
TEST(FirstLaunch, ACueShowsMoreBelowUntilTheLastRuleIsInViewAboveOk) {
    struct Screen {
        const char* name;
        int w, h;
        double dpi;
    };
    const Screen screens[] = {{"phone", 450, 800, 160}, {"tablet", 720, 1000, 160}, {"tall tablet", 1200, 1920, 200}};
    for (const char* language : {"RUS", "FRA"})
        for (const Screen& screen : screens) {
            AppHarnessOptions o = answeredBefore([language](app::Store& s) {
                s.insert(Table::settings, "language", language);
            });
            o.configure = [screen](fakes::FakePlatformHandles& f) {
                f.device->widthPx = screen.w;
                f.device->heightPx = screen.h;
                f.device->density = screen.dpi;
            };
            AppHarness h(o);
            const std::string where = std::string(language) + ", " + screen.name;
            ASSERT_TRUE(h.ctx().firstLaunch->isShown()) << where;
            // The cue is found by its object name, so renaming it in the guide breaks this test.
            const auto* cue = findNamed(h.runtime().stage().overlayLayer(), "scrollCue");
            ASSERT_NE(cue, nullptr) << where;
            const auto ok = h.findText(h.ctx().str("ok"));
            ASSERT_TRUE(ok) << where;
            // The label sits two levels below its button, and the button's upper edge is the limit
            // the last rule has to clear.
            const float okTop = ok->object->parent()->parent()->worldBounds().yMin;
            const std::string lastRule = app::splitRulesLines(h.ctx().str("infoTxt")).back();
            const engine::Text* last = nullptr;
            // The loop runs to the end without a break, so if the same text appeared twice the
            // later one would be used.
            for (const auto* t : textsUnder(h.runtime().stage().overlayLayer()))
                if (t->text() == lastRule) last = t;
            ASSERT_NE(last, nullptr) << where;
            // The cue is up whenever the last rule runs past the edge.
            EXPECT_TRUE(cue->visible || last->worldBounds().yMax <= okTop) << where;
            // Each drag moves up by half the screen height, on an 800 pixel screen from 560 to
            // 160. Six tries bound the loop, so a cue that never goes away fails the check below
            // instead of hanging the test.
            for (int i = 0; i < 6 && cue->visible; ++i) {
                h.drag(h.ctx().centerX, h.ctx().H * 0.7f, h.ctx().centerX, h.ctx().H * 0.2f, 400);
                // Gives the scrolling time to come to rest before the cue and the positions are
                // read.
                h.advance(800);
            }
            EXPECT_FALSE(cue->visible) << where;
            EXPECT_LE(last->worldBounds().yMax, okTop) << where;
            EXPECT_TRUE(h.shows(lastRule)) << where;
            testing_support::saveScreenshotIfAsked(h, std::string("guide-") + language + "-" + screen.name + ".png");
        }
}

TEST(FirstLaunch, TheAnimationRunsEightFramesASecondWithoutEnd) {
    AppHarness h(answeredBefore());
    ASSERT_TRUE(h.ctx().firstLaunch->isShown());
    const auto* sprite = findSprite(h.runtime().stage().overlayLayer());
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isPlaying());
    EXPECT_EQ(sprite->sheet().path, "images/pushups/2.png");
    EXPECT_EQ(sprite->sheet().columns, 2);
    EXPECT_EQ(sprite->sheet().rows, 4);
    EXPECT_FLOAT_EQ(sprite->width, std::floor(314 * h.ctx().dp));
    EXPECT_FLOAT_EQ(sprite->height, std::floor(152 * h.ctx().dp));
    const int64_t now = h.runtime().timeMs();
    std::set<int> frames;
    // Eight frames a second means 125 ms a frame, so t = 0, 125 ... 875 samples one cycle. 5000 ms
    // is 40 frames, or five whole cycles, so the same frame must return. frameAt is asked about
    // future times directly, and the clock does not have to move.
    for (int t = 0; t < 1000; t += 125) {
        frames.insert(sprite->frameAt(now + t));
        EXPECT_EQ(sprite->frameAt(now + t), sprite->frameAt(now + t + 5000)) << t;
    }
    // Eight samples giving eight different numbers, counted from 1, show that no frame is skipped
    // or held twice as long.
    EXPECT_EQ(frames, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(FirstLaunch, ANewStoresGuideHasItsPicturesDecodedAheadAsTheyAreDrawn) {
    AppHarness h;  // a new store opening on home: the guide is due from start-up on
    ASSERT_TRUE(h.ctx().firstLaunch->isShown());
    const auto* sprite = findSprite(h.runtime().stage().overlayLayer());
    ASSERT_NE(sprite, nullptr);
    // Decoding ahead only helps if it prepares the very picture that drawing will ask for, so the
    // two descriptions must be equal.
    EXPECT_TRUE(app::pushupAnimationPicture(h.ctx()) ==
                engine::Renderer::pictureFor(sprite->sheet(), sprite->localBox()));
    // Its figure, header and button started decoding as the store was made: its first frame
    // waits for none of them.
    h.runtime().drawNow();
    EXPECT_EQ(h.runtime().renderer().decodesWaitedFor(), 0u);
}

TEST(Rules, BothPlacesShowEveryLineAsItsOwnParagraphInOrder) {
    AppHarness h(answeredBefore());
    const auto lines = app::splitRulesLines(h.ctx().str("infoTxt"));
    // Guards the comparisons below: with an empty or unsplit text they would pass while proving
    // very little.
    ASSERT_GT(lines.size(), 3u);

    ASSERT_TRUE(h.ctx().firstLaunch->isShown());
    EXPECT_EQ(rulesParagraphs(h.runtime().stage().overlayLayer(), lines), lines);
    ASSERT_TRUE(h.tapText(h.ctx().str("ok")));

    h.ctx().gotoScene("scenes.rules");
    h.advance(32);
    ASSERT_EQ(h.sceneName(), "scenes.rules");
    EXPECT_EQ(rulesParagraphs(h.runtime().stage().sceneLayer(), lines), lines);
}

TEST(Rules, TheTextScrollsToTheTurnPictureAndStaysOnScreen) {
    AppHarness h(returningUser());
    h.ctx().gotoScene("scenes.rules");
    h.advance(32);
    ASSERT_TRUE(h.showsImage("images/pushups/2.png"));
    const std::string lastLine = app::splitRulesLines(h.ctx().str("infoTxt")).back();
    // Stops as soon as the picture is in view, and gives up after four drags so that the check
    // below can report it.
    for (int i = 0; i < 4 && !h.showsImage("images/turn_ic.png"); ++i) {
        h.drag(h.ctx().centerX, h.ctx().H * 0.8f, h.ctx().centerX, h.ctx().H * 0.2f, 400);
        h.advance(600);
    }
    EXPECT_TRUE(h.showsImage("images/turn_ic.png"));
    EXPECT_TRUE(h.shows(lastLine));
    for (const auto& t : h.visibleTexts()) {
        // Only the sides are checked, because the text scrolls up and down and may run past the
        // upper and lower edges.
        EXPECT_GE(t.bounds.xMin, 0) << t.text;
        EXPECT_LE(t.bounds.xMax, h.ctx().W) << t.text;
    }
}

TEST(Rules, TheBackButtonLeadsHome) {
    AppHarness h(returningUser());
    h.ctx().gotoScene("scenetemplate");
    h.advance(32);
    h.ctx().gotoScene("scenes.rules", engine::SceneEffect::slideLeft, 200);
    // 300 ms is longer than the 200 ms slide, so the transition is over before the back button is
    // tapped.
    h.advance(300);
    ASSERT_EQ(h.sceneName(), "scenes.rules");
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}
