// The custom training's screens in every language, on a phone and a tablet:
// no text runs off the screen, no two texts overlap, each button's label fits
// its button. Saved as pictures when PUSHUPS_SCREENSHOT_DIR names a directory.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/data/store.h"
#include "app/utils/localize.h"
#include "customFixture.h"
#include "support/LooksDevices.h"
#include "support/ScreenChecks.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollView.h"

using namespace custom_support;

namespace {

using Device = testing_support::LooksDevice;
constexpr const auto& kDevices = testing_support::kLooksDevices;

AppHarnessOptions on(const Device& d, const std::string& language) {
    // quietApp has already inserted a language by the time this function is called, so the row is
    // updated and not inserted again.
    AppHarnessOptions o = quietApp([language](app::Store& s) { s.update(app::Table::settings, "language", language); });
    o.configure = [d](fakes::FakePlatformHandles& f) { testing_support::useScreen(f, d); };
    return o;
}

// An object counts as being under itself, and a null object is under nothing.
bool under(const engine::DisplayObject* o, const engine::DisplayObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

bool inScrollView(const engine::DisplayObject* o) {
    for (; o; o = o->parent())
        if (dynamic_cast<const engine::ScrollView*>(o)) return true;
    return false;
}

// Checks the texts of the top layer in use: the popup's when one is up, else the screen's.
// A layer that covers the screen (a rest) can be named by one of its texts.
void expectTextsFit(AppHarness& h, const std::string& where, const std::string& layerText = "") {
    const float W = h.ctx().W, H = h.ctx().H, slack = 2 * h.ctx().dp;
    // The overlay layer stands for the popup unless a text names another layer.
    const engine::DisplayObject* overlay = &h.runtime().stage().overlayLayer();
    // The layer is taken to be the direct parent of the named text. The check for an empty name
    // keeps a call without one on the overlay layer, whatever the search for "" finds.
    if (auto layer = h.findText(layerText); layer && !layerText.empty()) overlay = layer->object->parent();
    auto all = h.visibleTexts();
    // One visible text in the layer is enough to count it as up.
    const bool popup = std::any_of(all.begin(), all.end(), [&](auto& t) { return under(t.object, overlay); });
    std::vector<testing_support::ShownText> texts;
    // The comparison works both ways: with a popup only its own texts are kept, and without one
    // only those outside the layer. Texts of the screen behind a popup would otherwise be reported
    // as overlapping it.
    for (auto& t : all)
        if (under(t.object, overlay) == popup) texts.push_back(t);
    // Without any texts the loops below would check nothing and the screen would pass.
    ASSERT_FALSE(texts.empty()) << where;
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& a = texts[i].bounds;
        const std::string& t = texts[i].text;
        EXPECT_GE(a.xMin, 0) << where << ": " << t;
        EXPECT_LE(a.xMax, W) << where << ": " << t;
        // A row of a list may run on below the screen, cut off by the list.
        if (!inScrollView(texts[i].object)) {
            EXPECT_LE(a.yMax, H) << where << ": " << t;
        }
        // A button's label sits two levels below the button, so the grandparent is asked. For any
        // other text the cast gives null and the width is not checked.
        if (auto* button = dynamic_cast<const engine::Button*>(texts[i].object->parent()->parent())) {
            EXPECT_LE(texts[i].object->textWidth(), button->width) << where << ": " << t;
        }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const auto& b = texts[j].bounds;
            // Boxes overlap only if they cross in both directions. Heights may cross by up to the
            // slack: with a slack of 4, boxes from 10 to 30 and from 27 to 47 pass, since 27 + 4
            // is not below 30. Widths get no such allowance.
            const bool overlap =
                a.xMin < b.xMax && b.xMin < a.xMax && a.yMin + slack < b.yMax && b.yMin + slack < a.yMax;
            EXPECT_FALSE(overlap) << where << ": \"" << t << "\" and \"" << texts[j].text << "\"";
        }
    }
}

}  // namespace

TEST(CustomLooks, SelectionAndSetupFitInEveryLanguage) {
    for (std::string_view code : app::Localize::languageCodes) {
        const std::string language(code);
        for (const Device& d : kDevices) {
            // Each pair of language and device gets an app of its own, so nothing chosen on one
            // screen size carries over to the next.
            AppHarness h(on(d, language));
            const std::string where = language + " " + d.name;
            auto shot = [&](const std::string& screen) {
                expectTextsFit(h, where + " " + screen);
                testing_support::saveScreenshotIfAsked(h, "custom-" + screen + "-" + language + "-" + d.name + ".png");
            };
            h.ctx().gotoScene("scenes.sets");
            h.advance(300);
            shot("sets");
            ASSERT_TRUE(h.tapText(h.ctx().str("exTitle3"))) << where;
            h.advance(300);
            shot("info");
            // Closes the exercise popup before the next scene, or its texts would be the ones
            // checked there.
            h.keyPress("back");
            h.ctx().gotoScene("scenes.setTraining", engine::SceneEffect::none, 0, {{"selectedEx", {1, 4, 11, 12}}});
            h.advance(300);
            shot("setTraining");
            ASSERT_TRUE(h.tapImage("images/playn.png")) << where;
            h.advance(300);
            shot("setPopup");
        }
    }
}

TEST(CustomLooks, TheTrainingScreenFitsInEveryLanguage) {
    for (std::string_view code : app::Localize::languageCodes) {
        const std::string language(code);
        for (const Device& d : kDevices) {
            AppHarness h(on(d, language));
            const std::string where = language + " " + d.name;
            // The second argument is for a screen that is covered by a layer other than the
            // overlay.
            auto shot = [&](const std::string& screen, const std::string& layerText = "") {
                expectTextsFit(h, where + " " + screen, layerText);
                testing_support::saveScreenshotIfAsked(h, "custom-" + screen + "-" + language + "-" + d.name + ".png");
            };
            // One exercise with 15 repetitions in two rounds and 65 s of rest: the count "15" is
            // the text to tap, and the second round allows a second tap.
            h.ctx().gotoScene("scenes.myTraining", engine::SceneEffect::none, 0,
                              {{"selectedEx", {12}}, {"count", {15}}, {"rounds", 2}, {"timeRest", 65}});
            h.advance(300);
            shot("myTraining");
            ASSERT_TRUE(h.tapText("15")) << where;
            h.advance(1300);
            // The rest covers the training screen, whose texts are still found behind it. Naming
            // the rest by its title limits the check to the rest's own texts.
            shot("exerciseRest", h.ctx().str("advTitle"));
            // The 1300 ms above already belong to the rest of 65 s, so this wait outlasts it and
            // the count can be tapped again.
            h.advance(65000);
            ASSERT_TRUE(h.tapText("15")) << where;
            h.advance(1300);
            shot("roundRest");
        }
    }
}
