/*
 * Starts the app with different countries and saved preferences and checks who sees the consent
 * screen, what each way of leaving it stores and whether the next start shows it again. The answer
 * is kept in the platform preferences and not in the app's store. A second start therefore needs
 * two things from the first, the data directory and a copy of the preference values, and TwoStarts
 * carries both. The last test measures the texts of the screen on three device sizes.
 */
#include <gtest/gtest.h>

#include "app/config.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

using SavedPreferences = std::map<std::pair<std::string, std::string>, bool>;

// The game services question answered and the guide seen before, so that
// nothing lies over the consent screen.
AppHarnessOptions inCountry(std::optional<std::string> country, const SavedPreferences& preferences = {},
                            std::filesystem::path dataDir = {}) {
    AppHarnessOptions o;
    o.configure = [country, preferences](fakes::FakePlatformHandles& f) {
        f.device->localeValue = {"en", country};
        // Replaces all the fake's preferences; the empty default stands for a user who has never
        // answered.
        f.preferences->values = preferences;
    };
    o.seed = [](app::Store& s) {
        // On a kept directory the rows are already there, so they are added only when missing.
        if (!s.read(Table::settings, "gameserv")) s.insert(Table::settings, "gameserv", "false");
        if (!s.read(Table::settings, "firstView")) s.insert(Table::settings, "firstView", "true");
    };
    o.dataDir = std::move(dataDir);
    return o;
}

// Has three outcomes: true, false, and nullopt while nothing is stored.
std::optional<bool> consent(AppHarness& h) { return h.fake().preferences->getBool("app", "gdpr_result"); }

// A harness that keeps its data, and starts the app again on it with the
// preferences it left.
struct TwoStarts {
    std::filesystem::path dir;
    SavedPreferences preferences;
    // The preferences are copied as they are at this moment. A test that calls this before the
    // answer has to copy them again afterwards.
    void keep(AppHarness& h) {
        h.keepDataDirectory();
        dir = h.dataDirectory();
        preferences = h.fake().preferences->values;
    }
    // Declare it before the second harness, so that the directory is removed only after that
    // harness has ended. An empty path means keep() was never called.
    ~TwoStarts() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST(Consent, OnlyTheListedCountriesInCapitalsSeeTheScreen) {
    struct Case {
        std::optional<std::string> country;
        bool asked;
    };
    // The country is compared as written: "DE" is asked and "de" is not. A missing country counts
    // as not listed.
    const Case cases[] = {{"DE", true}, {"US", false}, {"de", false}, {"CH", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        AppHarness h(inCountry(c.country));
        const std::string where = c.country.value_or("(none)");
        if (c.asked) {
            EXPECT_EQ(h.sceneName(), "gdpr") << where;
            EXPECT_TRUE(h.shows("YES, I AGREE")) << where;
            EXPECT_EQ(consent(h), std::nullopt) << where;
        } else {
            EXPECT_NE(h.sceneName(), "gdpr") << where;
            EXPECT_EQ(consent(h), std::optional<bool>(true)) << where;
        }
    }
}

TEST(Consent, EachAnswerIsStoredGoesHomeAndIsNotAskedAgain) {
    const std::vector<std::pair<std::string, bool>> answers{{"NO, THANKS", false}, {"YES, I AGREE", true}};
    for (const auto& [button, stored] : answers) {
        TwoStarts starts;
        {
            AppHarness h(inCountry("DE"));
            starts.keep(h);
            ASSERT_EQ(h.sceneName(), "gdpr");
            ASSERT_TRUE(h.tapText(button)) << button;
            h.advance(400);
            EXPECT_EQ(consent(h), std::optional<bool>(stored)) << button;
            EXPECT_EQ(h.sceneName(), "scenetemplate") << button;
            // Takes the answer along: the copy made by keep() dates from before the tap.
            starts.preferences = h.fake().preferences->values;
        }
        AppHarness next(inCountry("DE", starts.preferences, starts.dir));
        EXPECT_NE(next.sceneName(), "gdpr") << button;
        EXPECT_EQ(consent(next), std::optional<bool>(stored)) << button;
    }
}

TEST(Consent, TheBackKeyLeavesWithoutAnAnswerSoTheScreenComesAgain) {
    TwoStarts starts;
    {
        AppHarness h(inCountry("DE"));
        starts.keep(h);
        ASSERT_EQ(h.sceneName(), "gdpr");
        h.keyPress("back");
        h.advance(400);
        EXPECT_EQ(h.sceneName(), "scenetemplate");
        // The back key reaches home just as an answer does, but stores neither true nor false.
        EXPECT_EQ(consent(h), std::nullopt);
        starts.preferences = h.fake().preferences->values;
    }
    AppHarness next(inCountry("DE", starts.preferences, starts.dir));
    EXPECT_EQ(next.sceneName(), "gdpr");
}

TEST(Consent, LearnMoreOpensThePrivacyPolicyAndStays) {
    AppHarness h(inCountry("FR"));
    ASSERT_TRUE(h.tapText("Learn more"));
    const std::string url = h.ctx().config.privacyPolicyUrl();
    EXPECT_TRUE(url.ends_with("/privacy_policy")) << url;
    // The whole list is compared, so the link must have been opened exactly once.
    EXPECT_EQ(h.fake().links->opened, std::vector<std::string>{url});
    EXPECT_EQ(h.sceneName(), "gdpr");
    EXPECT_EQ(consent(h), std::nullopt);
}

TEST(Consent, NoTextOverlapsAnotherOrLeavesTheScreen) {
    struct Screen {
        int w, h;
        std::optional<double> dpi;
    };
    // A tall phone, a short phone and a tablet.
    for (const Screen s : {Screen{720, 1280, 320.0}, Screen{480, 640, 160.0}, Screen{600, 800, 100.0}}) {
        AppHarnessOptions o = inCountry("IT");
        // The earlier configure is kept and called from the new one; simply replacing it would
        // lose the country, and the consent screen would not come up.
        auto locale = o.configure;
        o.configure = [locale, s](fakes::FakePlatformHandles& f) {
            locale(f);
            f.device->widthPx = s.w;
            f.device->heightPx = s.h;
            f.device->density = s.dpi;
        };
        AppHarness h(o);
        ASSERT_EQ(h.sceneName(), "gdpr");
        const auto texts = h.visibleTexts();
        // Without a minimum, an empty screen would pass, as the loops below would have nothing to
        // check.
        ASSERT_GE(texts.size(), 7u);
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& a = texts[i].bounds;
            EXPECT_GE(a.xMin, 0) << texts[i].text;
            EXPECT_GE(a.yMin, 0) << texts[i].text;
            EXPECT_LE(a.xMax, float(s.w)) << texts[i].text;
            EXPECT_LE(a.yMax, float(s.h)) << texts[i].text;
            // Starting after i checks each pair once and no text against itself.
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const auto& b = texts[j].bounds;
                // Two boxes are apart if one ends before the other begins, across or down.
                // Touching is allowed: a box ending at 100 and one starting at 100 do not overlap.
                const bool apart = a.xMax <= b.xMin || b.xMax <= a.xMin || a.yMax <= b.yMin || b.yMax <= a.yMin;
                EXPECT_TRUE(apart) << texts[i].text << " / " << texts[j].text << " on " << s.w << "x" << s.h;
            }
        }
    }
}
