// The warm-up and the stretching in every language, on a phone and on a tablet:
// texts stay on screen, clear of the pictures and the buttons, and labels fit
// their buttons. With PUSHUPS_SCREENSHOT_DIR set, the screens are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/data/store.h"
#include "app/utils/localize.h"
#include "engine/widgets/Button.h"
#include "support/AppHarness.h"
#include "support/LooksDevices.h"
#include "support/ScreenChecks.h"
#include "support/StandInScenes.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

using Device = testing_support::LooksDevice;
constexpr const auto& kDevices = testing_support::kLooksDevices;

// Builds a start on the given device in the given language. Both are captured by copy, so the
// options stay valid after the arguments are gone. With firstView already true, the first-launch
// guide does not open over the screen being measured.
AppHarnessOptions on(const Device& d, const std::string& language) {
    AppHarnessOptions o;
    o.configure = [d](fakes::FakePlatformHandles& f) { testing_support::useScreen(f, d); };
    o.seed = [language](app::Store& s) {
        s.insert(Table::settings, "language", language);
        s.insert(Table::settings, "firstView", "true");
    };
    return o;
}

// The slack applies to the vertical direction only. With a slack of 4, a text ending at 103 does
// not overlap a picture starting at 100, since 100 + 4 is not below 103. The comparisons are
// strict, so boxes that merely touch do not overlap either.
bool overlaps(const engine::Bounds& a, const engine::Bounds& b, float slack) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin + slack < b.yMax && b.yMin + slack < a.yMax;
}

// Every text on screen lies inside it, above `bottom`, clear of the pictures given,
// and a button's label fits its button.
void expectTextsFit(AppHarness& h, const std::string& where, float bottom,
                    const std::vector<engine::Bounds>& pictures) {
    const float W = h.ctx().W, slack = 2 * h.ctx().dp;
    for (const auto& t : h.visibleTexts()) {
        const auto& a = t.bounds;
        EXPECT_GE(a.xMin, 0) << where << ": " << t.text;
        EXPECT_LE(a.xMax, W) << where << ": " << t.text;
        // A button's label sits two levels below its button. Such a text is measured against the
        // button's width and then skipped, because the button row lies below `bottom` and would
        // fail the checks that follow.
        if (auto* button = dynamic_cast<const engine::Button*>(t.object->parent()->parent())) {
            EXPECT_LE(t.object->textWidth(), button->width) << where << ": " << t.text;
            continue;
        }
        // A text that starts above the header's lower edge is taken for the title and is excused
        // from the remaining checks.
        if (a.yMin < h.ctx().headerH) continue;  // the title
        EXPECT_LE(a.yMax, bottom + slack) << where << ": " << t.text;
        for (const auto& p : pictures) EXPECT_FALSE(overlaps(a, p, slack)) << where << ": " << t.text;
    }
}

}  // namespace

TEST(StretchingLooks, EveryStretchFitsInEveryLanguage) {
    for (std::string_view code : app::Localize::languageCodes) {
        const std::string language(code);
        for (const Device& d : kDevices) {
            // A fresh app for each pairing, so no language, screen size or progress carries over
            // from the one before.
            AppHarness h(on(d, language));
            StandInScenes elsewhere{h, {"scenetemplate"}};
            elsewhere.enter("scenes.stretchUp");
            // The button row is taken to start 81 dp above the lower edge, so this number must
            // follow the screen's layout. With H = 800 and dp = 1 it starts at 719, and texts must
            // end by 719 - 16 = 703, plus the slack of 2.
            const float buttonsTop = h.ctx().H - 81 * h.ctx().dp;
            for (int n = 1; n <= 9; ++n) {
                h.advance(300);
                const std::string where = language + ", " + d.name + ", stretch " + std::to_string(n);
                std::vector<engine::Bounds> pictures;
                for (const auto& i : h.visibleImages())
                    if (i.path == "images/zaminka/" + std::to_string(n) + ".png") pictures.push_back(i.bounds);
                // Finding exactly one picture numbered n also proves that the last tap moved on by
                // one stretch, and it makes pictures[0] valid below.
                ASSERT_EQ(pictures.size(), 1u) << where;
                EXPECT_GE(pictures[0].yMin, h.ctx().headerH) << where;
                expectTextsFit(h, where, buttonsTop - 16 * h.ctx().dp, pictures);
                if (language == "ENG" || language == "RUS")
                    testing_support::saveScreenshotIfAsked(
                        h, "stretch-" + language + "-" + d.name + "-" + std::to_string(n) + ".png");
                // An assertion rather than an expectation: without this tap the following
                // stretches cannot be reached.
                ASSERT_TRUE(h.tapText(h.ctx().str("nextBtn"))) << where;
            }
        }
    }
}

TEST(WarmUpLooks, ThePopupAndEveryExerciseFitInEveryLanguage) {
    for (std::string_view code : app::Localize::languageCodes) {
        const std::string language(code);
        for (const Device& d : kDevices) {
            AppHarness h(on(d, language));
            StandInScenes elsewhere{h, {"scenetemplate", "scenes.training"}};
            elsewhere.enter("scenes.razminka");
            const float dp = h.ctx().dp, buttonsTop = h.ctx().H - 81 * dp;
            const std::string device = language + ", " + d.name;
            std::vector<engine::Bounds> switches;
            for (const auto& i : h.visibleImages())
                if (i.path == "images/switch.png") switches.push_back(i.bounds);
            ASSERT_EQ(switches.size(), 1u) << device;
            // The popup is measured against the whole screen height, and its switch counts as a
            // picture that texts must keep clear of.
            expectTextsFit(h, device + ", setup", h.ctx().H, switches);
            if (language == "ENG" || language == "RUS")
                testing_support::saveScreenshotIfAsked(h, "warmup-" + language + "-" + d.name + "-setup.png");
            ASSERT_TRUE(h.tapImage("images/switch.png"));  // every exercise timed: the timer's texts show too
            ASSERT_TRUE(h.tapText(h.ctx().str("ok")));
            for (int n = 1; n <= 12; ++n) {
                h.advance(300);
                const std::string where = device + ", exercise " + std::to_string(n);
                std::vector<engine::Bounds> clouds;
                for (const auto& i : h.visibleImages())
                    if (i.path == "images/cloudbg.png") clouds.push_back(i.bounds);
                ASSERT_EQ(clouds.size(), 1u) << where;
                // rfind with position 0 tests for a prefix. Exercise pictures must lie between the
                // header and the cloud, with one pixel allowed for rounding at either edge.
                for (const auto& i : h.visibleImages())
                    if (i.path.rfind("images/razminka/", 0) == 0) {
                        EXPECT_GE(i.bounds.yMin, h.ctx().headerH - 1) << where;
                        EXPECT_LE(i.bounds.yMax, clouds[0].yMin + 1) << where;
                    }
                EXPECT_LE(clouds[0].yMax, buttonsTop) << where;
                // No pictures are passed, so here the texts are held only to the screen's sides,
                // the lower limit and their buttons.
                expectTextsFit(h, where + ", preparation", buttonsTop - 16 * dp, {});
                if ((language == "ENG" || language == "RUS") && n == 9)
                    testing_support::saveScreenshotIfAsked(h, "warmup-" + language + "-" + d.name + "-preparation.png");
                // Six more seconds take the exercise from its preparation to its timed part, which
                // shows other texts and so is measured again.
                h.advance(6000);
                expectTextsFit(h, where + ", timed", buttonsTop - 16 * dp, {});
                if ((language == "ENG" || language == "RUS") && n == 9)
                    testing_support::saveScreenshotIfAsked(h, "warmup-" + language + "-" + d.name + "-timed.png");
                ASSERT_TRUE(h.tapText(h.ctx().str("nextBtn"))) << where;
            }
        }
    }
}
