/*
 * Drives the home screen's side menu and its language flags with taps and drags, then reads
 * positions, texts, scene names and stored settings. The SideMenu fixture owns one app with a
 * fixed user, and its Destinations tells which scenes a tap led to; openMenu() comes before
 * tapRow(). LanguageFlags owns no app: its helpers take one, because its tests vary the user, the
 * assets or the data directory. Time is advanced past a slide or fade before its result is read,
 * except where the movement itself is tested. Tests that loop over cases bring the menu back to
 * closed before the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/config.h"
#include "app/utils/askingPopup.h"
#include "app/utils/localize.h"
#include "engine/widgets/ListView.h"
#include "homeFixture.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"
#include "support/ScreenChecks.h"

using namespace home_testing;

namespace {

// What one menu row displays: the path of its icon and the text of its label.
struct RowSeen {
    std::string icon;
    std::string label;
};

// `to` is built on `h`, so `h` has to stay declared first; members are created in this order and
// destroyed in reverse.
struct SideMenu : ::testing::Test {
    // Static, so that the language tests can start from the same user without this fixture.
    static UserState user() {
        UserState u;
        u.program = 3;
        u.day = 4;
        u.level = 14;
        u.total = 150;
        u.programChange = "0";
        return u;
    }
    AppHarness h{optionsFor(user())};
    Destinations to{h};

    engine::DisplayObject* panel() { return onScreen(h, "sideMenu"); }
    engine::DisplayObject* content() { return onScreen(h, "homeContent"); }
    // Dereferenced unchecked, so home has to be the screen on view.
    engine::ListView& list() { return *dynamic_cast<engine::ListView*>(onScreen(h, "sideMenuRows")); }
    float panelWidth() { return h.ctx().W * 0.8f; }
    // Exact comparison, so it holds only at rest. At a width of 360 the panel is 288 wide: open
    // means panel at 0 and content at 288, closed means panel at -288 and content at 0. During a
    // slide both this and isClosed() are false, so neither is the negation of the other.
    bool isOpen() { return panel() && panel()->x == 0.f && content()->x == panelWidth(); }
    bool isClosed() { return panel() && panel()->x == -panelWidth() && content()->x == 0.f; }
    // Expects a closed menu: the same button closes an open one, and the last check would then
    // fail.
    void openMenu() {
        ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
        h.advance(250);
        ASSERT_TRUE(isOpen());
    }
    // Reads the display tree and not what is visible, so it works with the menu closed and
    // includes rows scrolled out of sight. Each child of the list has to be a group, as the cast
    // does not check it.
    std::vector<RowSeen> rows() {
        std::vector<RowSeen> out;
        for (const auto& row : list().content().children()) {
            RowSeen seen;
            for (const auto& part : static_cast<engine::Group&>(*row).children()) {
                if (auto* image = dynamic_cast<const engine::Image*>(part.get())) seen.icon = image->path;
                if (auto* text = dynamic_cast<const engine::Text*>(part.get())) seen.label = text->text();
            }
            out.push_back(seen);
        }
        return out;
    }
    // Taps a row's label, scrolling the list up first when the row lies below its end.
    void tapRow(const std::string& label) {
        auto shown = h.findText(label);
        // A label that ends within 4 units of the screen's bottom counts as out of reach. A single
        // upward drag of 300 is made along the middle of the panel, and the wait lets the list
        // come to rest so that the tap finds the label where it was measured.
        if (!shown || shown->bounds.yMax > h.ctx().H - 4) {
            const float x = panelWidth() / 2, y = h.ctx().H - 40;
            h.drag(x, y, x, y - 300, 300);
            h.advance(600);
        }
        ASSERT_TRUE(h.tapText(label)) << label;
        // Time for whatever the row starts, such as a change of screen or the menu closing.
        h.advance(400);
    }
};

}  // namespace

TEST_F(SideMenu, ListsTheElevenRowsInOrder) {
    // Pairs of icon file and text key. The fitness icon appears twice, so the icon alone would not
    // identify a row.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"settings", "settings"},  {"fitness", "test"},       {"info", "rules"},        {"cloud", "cloudService"},
        {"delete", "deleteStat"},  {"history", "ststsTitle"}, {"arm", "custom_train"},  {"star", "achievements"},
        {"fitness", "more_apps"},  {"vk", "enjoy"},           {"fb", "facebook"}};
    const auto seen = rows();
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].icon, "images/leftmenu/" + expected[i].first + ".png") << i + 1;
        EXPECT_EQ(seen[i].label, h.ctx().str(expected[i].second)) << i + 1;
    }
}

TEST_F(SideMenu, RowsLeadToTheirScreens) {
    // The seven rows that lead to another screen; the remaining four stay on home and are tested
    // below.
    const std::vector<std::pair<std::string, std::string>> rowsToScenes{
        {"settings", "scenes.notifications"}, {"test", "scenes.maketest"},     {"rules", "scenes.rules"},
        {"cloudService", "scenes.server"},    {"ststsTitle", "scenes.statistics"}, {"custom_train", "scenes.sets"},
        {"more_apps", "scenes.moreapps"}};
    for (const auto& [key, scene] : rowsToScenes) {
        // Opened anew each time, since coming home always shows the menu closed.
        openMenu();
        tapRow(h.ctx().str(key));
        ASSERT_TRUE(to.last()) << key;
        EXPECT_EQ(to.last()->scene, scene) << key;
        EXPECT_TRUE(to.last()->params.empty()) << key;
        to.goHome();
    }
    // One visit per row: a tap that opened its screen twice would pass the checks in the loop but
    // fail here.
    EXPECT_EQ(to.visits().size(), rowsToScenes.size());
}

TEST_F(SideMenu, RowsOpenAchievementsAndTheConfiguredPagesWithoutLeaving) {
    openMenu();
    tapRow(h.ctx().str("achievements"));
    // A reference to the fake's own list, so it shows what the tap has just added.
    const auto& shown = h.fake().gameServices->shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), platform::GameScreen::achievements), 1);
    h.fake().gameServices->shown.clear();
    // The services' screen lies over the app; out of the way, the menu is still open.
    EXPECT_TRUE(isOpen());

    // No openMenu() in between: these rows leave the menu open, and the links must arrive in the
    // order of the taps.
    tapRow(h.ctx().str("enjoy"));
    tapRow(h.ctx().str("facebook"));
    EXPECT_EQ(h.fake().links->opened,
              (std::vector<std::string>{h.ctx().config.enjoyLink(), h.ctx().config.facebookLink()}));
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_TRUE(to.visits().empty());
}

TEST_F(SideMenu, DeleteRowClosesTheMenuAndAsks) {
    openMenu();
    tapRow(h.ctx().str("deleteStat"));
    // The wait inside tapRow() is long enough for the panel to slide back out.
    EXPECT_TRUE(isClosed());
    EXPECT_TRUE(h.shows(h.ctx().str("doYouWantToDeleteStatistic")));
}

TEST_F(SideMenu, TitleAreaShowsTheSloganTheMedalAndNoAccount) {
    openMenu();
    EXPECT_TRUE(h.shows(h.ctx().str("slogan")));
    int medals = 0;
    // The comparison adds 1 for each match and 0 otherwise.
    for (const auto& image : h.visibleImages()) medals += image.path == "images/1-03.png";
    EXPECT_EQ(medals, 2);  // the status panel's and the menu's
    // With nobody signed in, the account line acts as a button to the server screen.
    ASSERT_TRUE(h.tapText(h.ctx().str("YouNotLogin")));
    h.advance(400);
    ASSERT_TRUE(to.last());
    EXPECT_EQ(to.last()->scene, "scenes.server");
}

// Needs a user with a name, which the fixture's user lacks, so it builds its own app.
TEST(SideMenuAccount, SignedInUserSeesTheirNameWhichLeadsNowhere) {
    UserState u;
    u.userName = "Jordan Tester";
    AppHarness h(optionsFor(u));
    Destinations to(h);
    ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
    h.advance(250);
    EXPECT_FALSE(h.shows(h.ctx().str("YouNotLogin")));
    ASSERT_TRUE(h.tapText("Jordan Tester"));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_TRUE(to.visits().empty());
}

TEST_F(SideMenu, SlidesInOverTheContentAndBack) {
    EXPECT_TRUE(isClosed());
    ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
    // Early enough to catch the panel moving; the 150 ms further on bring the total to 246, when
    // it must have arrived.
    h.advance(96);
    // Halfway through the slide, easing out: more than half of the way done.
    ASSERT_TRUE(panel());
    // At a width of 360 the panel travels from -288 to 0, so it must be beyond -144 here.
    EXPECT_GT(panel()->x, -panelWidth() / 2);
    EXPECT_LT(panel()->x, 0.f);
    // Panel and content move as one: with the panel at -100 the content is at 188, leaving no gap
    // or overlap.
    EXPECT_FLOAT_EQ(content()->x, panel()->x + panelWidth());
    h.advance(150);
    EXPECT_TRUE(isOpen());
    // The menu button moved along with the content and closes it again.
    ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
    h.advance(250);
    EXPECT_TRUE(isClosed());
}

TEST_F(SideMenu, TapBesideTheOpenPanelClosesItWithoutStarting) {
    openMenu();
    // The panel ends at 0.8 of the width, so 0.9 lands on the content beside it.
    h.tapAt(h.ctx().W * 0.9f, h.ctx().H * 0.3f);
    h.advance(250);
    EXPECT_TRUE(isClosed());
    // The tap is used up by closing the menu; it must not reach the content underneath and start a
    // training.
    EXPECT_FALSE(h.popupShown());
    EXPECT_TRUE(to.visits().empty());
}

TEST_F(SideMenu, RightDragOpensOnlyPastFiftyPixels) {
    // The distances 40 and 60 lie on either side of the limit of fifty.
    struct Case {
        float fromX, fromY;  // where the finger comes down
        float distance;
        bool opens;
    };
    const float startX = h.ctx().centerX;
    const float startY = onScreen(h, "startButton")->y;
    // The last case starts on a button, which must give the drag up to the menu. Every drag also
    // drifts down by 3, as a real finger does.
    const std::vector<Case> cases{{40, 200, 40, false}, {40, 200, 60, true}, {startX, startY, 60, true}};
    for (const Case& c : cases) {
        h.drag(c.fromX, c.fromY, c.fromX + c.distance, c.fromY + 3, 200);
        h.advance(250);
        // Both ends are checked, because a panel stuck halfway is neither open nor closed.
        EXPECT_EQ(isOpen(), c.opens) << c.fromX << " by " << c.distance;
        EXPECT_EQ(isClosed(), !c.opens) << c.fromX << " by " << c.distance;
        // The next case has to start from a closed menu.
        if (isOpen()) {
            ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
            h.advance(250);
        }
    }
    // The drag that began on the start button did not count as pressing it.
    EXPECT_FALSE(h.popupShown());
    EXPECT_TRUE(to.visits().empty());
}

TEST_F(SideMenu, LeftDragOnThePanelOrARowClosesIt) {
    struct Case {
        const char* where;
        float y;
        float distance;
        bool closes;
    };
    const float rowY = h.ctx().panelTitleH + 24 * h.ctx().dp;  // the middle of the first row
    const std::vector<Case> cases{{"title area", h.ctx().panelTitleH / 2, 40, false},
                                  {"title area", h.ctx().panelTitleH / 2, 60, true},
                                  {"row", rowY, 60, true}};
    for (const Case& c : cases) {
        openMenu();
        // Starts well inside the panel, which leaves room for the finger to travel left.
        const float x = panelWidth() * 0.7f;
        h.drag(x, c.y, x - c.distance, c.y, 200);
        h.advance(250);
        EXPECT_EQ(isClosed(), c.closes) << c.where << " by " << c.distance;
        // openMenu() at the top of the loop would close a menu that was still open, so this one is
        // closed first.
        if (!c.closes) {
            ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
            h.advance(250);
        }
    }
    // The row released after the swipe did not run its action.
    EXPECT_TRUE(to.visits().empty());
}

TEST_F(SideMenu, EachEntryStartsClosed) {
    openMenu();
    // The menu is left open on purpose: entering home again must reset it.
    to.goHome();
    EXPECT_TRUE(isClosed());
}

// The language flags under the header.
struct LanguageFlags : ::testing::Test {
    // Paths of the flags in the open column, in display order. A column that is hidden or still
    // fading has an alpha below 1 and gives an empty list.
    std::vector<std::string> columnFlags(AppHarness& h) {
        std::vector<std::string> out;
        auto* column = dynamic_cast<engine::Group*>(onScreen(h, "languageFlags"));
        if (!column || column->alpha < 1) return out;
        // The button in the header is a flag image too, so images near the header's height are
        // left out.
        for (const auto& image : h.visibleImages())
            if (image.path.starts_with("images/leftmenu/flag_") && image.bounds.yMin > h.ctx().headerH + 40 * h.ctx().dp)
                out.push_back(image.path);
        return out;
    }
    // What the open column should show: the available languages in their own order without the
    // current one.
    std::vector<std::string> flagsExcept(AppHarness& h, const std::string& code) {
        std::vector<std::string> out;
        for (const auto& c : h.ctx().localize->getAvailableLanguages())
            if (c != code) out.push_back("images/leftmenu/flag_" + c + ".png");
        return out;
    }
    // Toggles the column and waits for its fade to end, so the same call opens or closes it.
    void pressLanguageButton(AppHarness& h) {
        auto* button = onScreen(h, "languageButton");
        ASSERT_NE(button, nullptr);
        h.tapAt(button->x, button->y);
        h.advance(350);
    }
    // Finds the flag by its code whether or not the column is showing, which lets a test tap where
    // a hidden flag lies. Empty when no flag has that code.
    std::optional<engine::Bounds> flagBounds(AppHarness& h, const std::string& code) {
        auto* flag = findNamed(*onScreen(h, "languageFlags"), code);
        if (!flag) return std::nullopt;
        return flag->worldBounds();
    }
};

TEST_F(LanguageFlags, ChoosingALanguageRebuildsTheScreenInItAndLastsAcrossARestart) {
    UserState u = SideMenu::user();
    u.language = "ENG";
    std::filesystem::path dir;
    {
        AppHarness h(optionsFor(u));
        // The store has to outlive this app, whose block ends before the second app opens the same
        // directory.
        h.keepDataDirectory();
        dir = h.dataDirectory();
        EXPECT_TRUE(h.showsImage("images/leftmenu/flag_ENG.png"));
        EXPECT_TRUE(columnFlags(h).empty());
        pressLanguageButton(h);
        EXPECT_EQ(columnFlags(h), flagsExcept(h, "ENG"));
        // Eight languages less the current one.
        EXPECT_EQ(columnFlags(h).size(), 7u);

        const auto pl = flagBounds(h, "PL");
        ASSERT_TRUE(pl);
        h.tapAt((pl->xMin + pl->xMax) / 2, (pl->yMin + pl->yMax) / 2);
        h.advance(100);
        EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, "PL");
        EXPECT_EQ(h.setting("language"), std::optional<std::string>("PL"));
        EXPECT_EQ(h.ctx().localize->language(), "PL");
        // Rebuilt in Polish, with the column hidden again.
        EXPECT_TRUE(h.shows(h.ctx().str("next_workout_label") + ": "));
        EXPECT_TRUE(columnFlags(h).empty());
        pressLanguageButton(h);
        EXPECT_EQ(columnFlags(h), flagsExcept(h, "PL"));
        // Borrows English for a moment to fetch its text, then restores Polish. If both texts were
        // equal, finding the label on screen would not prove that the screen was rebuilt in
        // Polish.
        h.ctx().CURRENT_LANGUAGE = "ENG";
        const std::string english = h.ctx().str("next_workout_label");
        h.ctx().CURRENT_LANGUAGE = "PL";
        EXPECT_NE(h.ctx().str("next_workout_label"), english);
    }
    AppHarnessOptions again = optionsFor(u);
    // Without a seed the second start has just the rows the first one left, so the language can
    // come from nowhere else.
    again.seed = nullptr;
    again.dataDir = dir;
    AppHarness h(again);
    EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, "PL");
    EXPECT_TRUE(h.showsImage("images/leftmenu/flag_PL.png"));
    EXPECT_TRUE(h.shows(h.ctx().str("nameApp")));
    std::filesystem::remove_all(dir);
}

TEST_F(LanguageFlags, AFlagWhoseTableIsDamagedIsShownButChangesNothing) {
    TempDir assets;
    const std::filesystem::path built = testing_support::testAssetDir();
    for (const char* part : {"images", "sounds", "config.default.json"})
        std::filesystem::create_symlink(built / part, assets / part);
    // A real copy, unlike the linked parts: a file in it is overwritten next, and through a link
    // that would change the built assets other tests use.
    std::filesystem::copy(built / "lang", assets / "lang");
    // The text breaks off after a comma, so it does not parse as JSON.
    assets.write("lang/TUR.json", R"({"ok": "Tamam",)");
    AppHarnessOptions options = optionsFor(SideMenu::user());
    options.assetDir = assets.path();
    AppHarness h(options);
    pressLanguageButton(h);
    // The damaged language is still offered; it is choosing it that must have no effect.
    ASSERT_EQ(columnFlags(h).size(), 7u);
    const auto tur = flagBounds(h, "TUR");
    ASSERT_TRUE(tur);
    h.tapAt((tur->xMin + tur->xMax) / 2, (tur->yMin + tur->yMax) / 2);
    h.advance(100);
    EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, "ENG");
    EXPECT_EQ(h.setting("language"), std::optional<std::string>("ENG"));
    EXPECT_TRUE(h.shows(h.ctx().str("nameApp")));
}

TEST_F(LanguageFlags, ButtonTogglesTheColumn) {
    AppHarness h(optionsFor(SideMenu::user()));
    pressLanguageButton(h);
    EXPECT_EQ(columnFlags(h).size(), 7u);
    pressLanguageButton(h);
    EXPECT_TRUE(columnFlags(h).empty());
    // columnFlags() is already empty at any alpha below 1, so this checks that the fade ran to its
    // end.
    EXPECT_EQ(onScreen(h, "languageFlags")->alpha, 0.f);
}

// On tall and short phones and tablets, every flag of the open column lies above
// the status panel and none over another, and the lowest one answers a tap.
TEST_F(LanguageFlags, TheOpenColumnEndsAboveTheStatusPanel) {
    // Size in pixels and density together decide how much height the column has.
    struct Screen {
        const char* name;
        int w, h;
        double dpi;
    };
    const Screen screens[] = {{"phone", 720, 1280, 320},
                              {"short phone", 450, 800, 160},
                              {"tablet", 1200, 1920, 200},
                              {"short tablet", 720, 1000, 160}};
    for (const Screen& s : screens) {
        UserState u = SideMenu::user();
        u.language = "ENG";
        u.widthPx = s.w;
        u.heightPx = s.h;
        u.dpi = s.dpi;
        AppHarness h(optionsFor(u));
        pressLanguageButton(h);
        const float statusTop = onScreen(h, "statusPanel")->worldBounds().yMin;
        std::optional<engine::Bounds> above;
        std::string lowest;
        for (const auto& code : h.ctx().localize->getAvailableLanguages()) {
            // The current language has no flag in the column.
            if (code == "ENG") continue;
            const auto flag = flagBounds(h, code);
            ASSERT_TRUE(flag) << s.name << ": " << code;
            EXPECT_LE(flag->yMax, statusTop) << s.name << ": " << code;
            // Compares each flag with the one before it, which works because the column follows
            // the order of the languages. Half a unit is allowed for rounding: after a flag ending
            // at 200 the next may start at 199.5.
            if (above) {
                EXPECT_LE(above->yMax, flag->yMin + 0.5f) << s.name << ": " << code;
            }
            above = flag;
            lowest = code;
        }
        // The loop leaves the last flag here, which is the lowest one and the nearest to the
        // status panel.
        ASSERT_TRUE(above) << s.name;
        testing_support::saveScreenshotIfAsked(h, std::string("flags-") + s.name + ".png");
        h.tapAt((above->xMin + above->xMax) / 2, (above->yMin + above->yMax) / 2);
        h.advance(100);
        EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, lowest) << s.name;
    }
}

TEST_F(LanguageFlags, ColumnIsHiddenAgainAfterLeavingAndOnePressShowsIt) {
    AppHarness h(optionsFor(SideMenu::user()));
    Destinations to(h);
    pressLanguageButton(h);
    ASSERT_EQ(columnFlags(h).size(), 7u);
    // Leaves home with the column open, so that any state carried over would show on return.
    h.ctx().gotoScene("scenes.notifications", engine::SceneEffect::slideLeft, 200);
    h.advance(300);
    to.goHome();
    EXPECT_TRUE(columnFlags(h).empty());
    // If home still took the column for open, this press would close it instead of showing it.
    pressLanguageButton(h);
    EXPECT_EQ(columnFlags(h).size(), 7u);
}

TEST_F(LanguageFlags, TapWhereAHiddenFlagWouldBeChangesNothing) {
    AppHarness h(optionsFor(SideMenu::user()));
    // Measured while the column is hidden; the position is used for both taps below.
    const auto flag = flagBounds(h, "RUS");
    ASSERT_TRUE(flag);
    h.tapAt((flag->xMin + flag->xMax) / 2, (flag->yMin + flag->yMax) / 2);
    h.advance(100);
    EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, "ENG");
    EXPECT_EQ(h.setting("language"), std::optional<std::string>("ENG"));
    // Nor while the column is still fading out after being closed.
    pressLanguageButton(h);
    // Tapped directly, because pressLanguageButton() waits 350 ms and the fade would be over.
    auto* button = onScreen(h, "languageButton");
    h.tapAt(button->x, button->y);
    h.advance(50);
    // Makes sure the tap below really falls within the fade.
    ASSERT_GT(onScreen(h, "languageFlags")->alpha, 0.f);
    h.tapAt((flag->xMin + flag->xMax) / 2, (flag->yMin + flag->yMax) / 2);
    h.advance(100);
    EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, "ENG");
}

// In every language, on a phone and on a tablet, the open menu's texts stay
// inside the panel: the slogan and the account line inside the title area,
// each label inside its row, beside its icon.
TEST(SideMenuLooks, TextsFitThePanelInEveryLanguage) {
    struct Device {
        const char* name;
        int w, h;
        double dpi;
    };
    // A new app for each pair of language and device, since text widths depend on both.
    for (std::string_view code : app::Localize::languageCodes) {
        for (const Device& d : {Device{"phone", 720, 1280, 320}, Device{"tablet", 1200, 1920, 200}}) {
            UserState u;
            u.language = std::string(code);
            u.widthPx = d.w;
            u.heightPx = d.h;
            u.dpi = d.dpi;
            u.level = 30;
            AppHarness h(optionsFor(u));
            ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
            h.advance(300);
            const std::string where = std::string(code) + ", " + d.name;
            const float dp = h.ctx().dp, panelW = h.ctx().W * 0.8f, titleH = h.ctx().panelTitleH;
            // Checks that one text lies within the title area on all four sides; `where` names the
            // language and device in a failure.
            const auto inTitle = [&](const std::string& text) {
                auto shown = h.findText(text);
                ASSERT_TRUE(shown) << where << ": " << text;
                EXPECT_GE(shown->bounds.xMin, 0) << where << ": " << text;
                // The right edge is the left edge plus the measured width of the text.
                EXPECT_LE(shown->object->textWidth() + shown->bounds.xMin, panelW) << where << ": " << text;
                EXPECT_GE(shown->bounds.yMin, 0) << where << ": " << text;
                EXPECT_LE(shown->bounds.yMax, titleH) << where << ": " << text;
            };
            inTitle(h.ctx().str("slogan"));
            inTitle(h.ctx().str("YouNotLogin"));
            const auto slogan = h.findText(h.ctx().str("slogan"))->bounds;
            const auto account = h.findText(h.ctx().str("YouNotLogin"))->bounds;
            // The two lines may overlap by up to 2 dp, which at a dp of 2 is 4 units.
            EXPECT_LE(slogan.yMax, account.yMin + 2 * dp) << where;
            for (const char* key : {"settings", "test", "rules", "cloudService", "deleteStat", "ststsTitle",
                                    "custom_train", "achievements", "more_apps", "enjoy", "facebook"}) {
                for (const auto& t : h.visibleTexts()) {
                    if (t.text != h.ctx().str(key)) continue;
                    // The left limit keeps the label clear of its icon, with one unit allowed for
                    // rounding; the right one keeps 8 dp free before the panel's edge.
                    EXPECT_GE(t.bounds.xMin, h.ctx().textLeft - 1) << where << ": " << key;
                    EXPECT_LE(t.bounds.xMax, panelW - 8 * dp) << where << ": " << key;
                    // A label wrapped onto a second line would pass both width checks, so the
                    // lines are counted as well.
                    EXPECT_LE(t.object->lines().size(), 1u) << where << ": " << key;
                }
            }
        }
    }
}
