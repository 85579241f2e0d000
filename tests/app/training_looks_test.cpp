/*
 * Opens the training screen in each listed language on each listed device and checks that its
 * texts stay on the screen, keep clear of each other and fit their buttons. Each pair is run with
 * manual and with automatic counting. The manual run also finishes a set and checks the rest panel
 * by itself, after finding it in the display tree by the look of its dark layer. Screenshots are
 * named after the language, device and state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/utils/localize.h"
#include "engine/display/Rect.h"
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

using testing_support::LooksDevice;

AppHarnessOptions trainingIn(const std::string& language, const LooksDevice& d, bool automatic) {
    AppHarnessOptions o;
    // The device is captured by copy, as are the language and mode below, since these functions
    // run after the parameters are gone.
    o.configure = [d](fakes::FakePlatformHandles& f) { testing_support::useScreen(f, d); };
    o.seed = [language, automatic](app::Store& s) {
        s.insert(Table::settings, "language", language);
        s.insert(Table::settings, "firstView", "true");
        s.insert(Table::settings, "gameserv", "false");
        s.insert(Table::settings, "AutoMode", automatic ? "true" : "false");
        s.insert(Table::statistic, "programChange", "0");
        s.insert(Table::statistic, "total", "100");
        // Nine sets of two-digit targets: the longest rows of the table.
        s.insert(Table::statistic, "currentProgram", "20");
        s.insert(Table::statistic, "currentDay", "3");
        s.insert(Table::statistic, "currentLevel", "0");
    };
    return o;
}

// Climbs from the object through its parents, so an object counts as inside itself and a null
// object is inside nothing.
bool inside(const engine::DisplayObject* o, const engine::DisplayObject* group) {
    for (; o; o = o->parent())
        if (o == group) return true;
    return false;
}

// The group of the rest panel: the parent of the dark layer over the whole screen.
const engine::DisplayObject* restPanel(const engine::DisplayObject& o, float W) {
    // The layer is known only by its alpha of 240 and its exact full width. A restyled layer would
    // no longer be found, and the null result stops the test at its assertion.
    if (auto* r = dynamic_cast<const engine::Rect*>(&o); r && r->fillColor && r->fillColor->a == 240 && r->width == W)
        return r->parent();
    if (!o.isGroup()) return nullptr;
    // Depth first, so the first matching layer in child order wins.
    for (const auto& c : static_cast<const engine::Group&>(o).children())
        if (auto* found = restPanel(*c, W)) return found;
    return nullptr;
}

// No text runs off the screen, no two texts overlap, each button's label fits it;
// with `within`, only the texts inside that group count.
void expectTextsFit(AppHarness& h, const std::string& where, const engine::DisplayObject* within = nullptr) {
    // Slack applies to height only. With a dp of 2 it is 4 units: two texts may share up to 4
    // units of height, but beyond that any shared width is reported.
    const float W = h.ctx().W, H = h.ctx().H, slack = 2 * h.ctx().dp;
    auto texts = h.visibleTexts();
    // Drops the texts outside the group, so what the set still shows is not compared with the
    // panel over it.
    if (within)
        std::erase_if(texts, [within](const testing_support::ShownText& t) { return !inside(t.object, within); });
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& a = texts[i].bounds;
        const std::string& t = texts[i].text;
        EXPECT_GE(a.xMin, 0) << where << ": " << t;
        EXPECT_LE(a.xMax, W) << where << ": " << t;
        EXPECT_LE(a.yMax, H) << where << ": " << t;
        // A button's label sits two levels below the button. For other texts the cast gives null
        // and the width check is skipped.
        if (auto* button = dynamic_cast<const engine::Button*>(texts[i].object->parent()->parent())) {
            EXPECT_LE(texts[i].object->textWidth(), button->width) << where << ": " << t;
        }
        // Starting at i + 1 compares each pair once and no text with itself.
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const auto& b = texts[j].bounds;
            EXPECT_FALSE(a.xMin < b.xMax && b.xMin < a.xMax && a.yMin + slack < b.yMax && b.yMin + slack < a.yMax)
                << where << ": \"" << t << "\" and \"" << texts[j].text << "\"";
        }
    }
}

class TrainingLooks : public ::testing::TestWithParam<std::tuple<std::string_view, LooksDevice>> {};

// The set, the rest and (in program 1) the hint, in both counting modes.
TEST_P(TrainingLooks, TextsFitTheirPlaces) {
    const auto& [code, d] = GetParam();
    // Copied because a string_view cannot be joined to a std::string with +.
    const std::string language(code);
    for (bool automatic : {false, true}) {
        AppHarness h(trainingIn(language, d, automatic));
        StandInScenes elsewhere{h, {"scenetemplate"}};
        elsewhere.enter("scenes.training");
        h.advance(300);
        const std::string where = language + ", " + d.name + (automatic ? ", auto" : ", manual");
        ASSERT_EQ(h.sceneName(), "scenes.training") << where;
        expectTextsFit(h, where + ", set");
        testing_support::saveScreenshotIfAsked(
            h, "training-" + language + "-" + d.name + (automatic ? "-auto" : "") + ".png");
        if (!automatic) {
            // In manual mode one press of the circle ends the set; the wait gives the rest panel
            // time to arrive before it is looked for.
            ASSERT_TRUE(h.tapImage("images/circle.png")) << where;
            h.advance(1200);
            const auto* panel = restPanel(h.runtime().stage(), h.ctx().W);
            ASSERT_NE(panel, nullptr) << where;
            expectTextsFit(h, where + ", rest", panel);
            testing_support::saveScreenshotIfAsked(h, "training-" + language + "-" + d.name + "-rest.png");
        }
    }
}

// Combine pairs every language with every device, 2 languages and 3 devices giving 6 cases, so an
// addition to either list is tested without a change here.
INSTANTIATE_TEST_SUITE_P(EveryLanguageAndDevice, TrainingLooks,
                         ::testing::Combine(::testing::ValuesIn(app::Localize::languageCodes),
                                            ::testing::ValuesIn(testing_support::kLooksDevices)),
                         testing_support::languageAndDevice);

}  // namespace
