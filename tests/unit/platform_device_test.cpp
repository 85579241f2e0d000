/*
 * Checks what the desktop reports about the device: its locale, its size class and whether the
 * screen may sleep. Locale names are tested directly through parseLocale and then through the
 * override and the environment variables. The size tests redo the app's diagonal calculation for
 * both device kinds, and the last test compares the sleep switch with SDL's own state.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/desktop/DesktopDevice.h"

using platform::DesktopDevice;
using platform::DeviceKind;
using platform::Locale;

namespace {

struct LocaleCase {
    const char* name;
    const char* language;
    const char* country;  // null: none
};

// GoogleTest finds this through the argument's namespace and prints the name in failure messages,
// so it has to stay in the same namespace as LocaleCase.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LocaleParsing : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleParsing, givesLanguageAndCountry) {
    const auto& c = GetParam();
    const Locale locale = DesktopDevice::parseLocale(c.name);
    EXPECT_EQ(locale.language, c.language);
    if (c.country)
        EXPECT_EQ(locale.country, std::optional<std::string>(c.country));
    else
        EXPECT_EQ(locale.country, std::nullopt);
}

// The encoding after the dot and the modifier after the @ are dropped, and a hyphen separates as
// well as an underscore. The language becomes lower case while the country keeps its spelling. An
// underscore with nothing after it gives no country, and C, POSIX or digits in place of a language
// give neither part.
INSTANTIATE_TEST_SUITE_P(Names, LocaleParsing,
                         testing::Values(LocaleCase{"de_DE.UTF-8", "de", "DE"},
                                         LocaleCase{"fr_FR", "fr", "FR"},
                                         LocaleCase{"uk_UA.utf8", "uk", "UA"},
                                         LocaleCase{"ca_ES@valencia", "ca", "ES"},
                                         LocaleCase{"sr_RS.UTF-8@latin", "sr", "RS"},
                                         LocaleCase{"pt-BR", "pt", "BR"},
                                         LocaleCase{"EN_us", "en", "us"},  // country as reported
                                         LocaleCase{"es_419", "es", "419"},
                                         LocaleCase{"ru", "ru", nullptr},
                                         LocaleCase{"tr.UTF-8", "tr", nullptr},
                                         LocaleCase{"it_", "it", nullptr},
                                         LocaleCase{"C", "", nullptr},
                                         LocaleCase{"C.UTF-8", "", nullptr},
                                         LocaleCase{"POSIX", "", nullptr},
                                         LocaleCase{"", "", nullptr},
                                         LocaleCase{"12_34", "", nullptr}));

class DeviceLocaleSource : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LANG"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        // Both start out unset, so the locale of the machine running the tests cannot influence a
        // result.
        unsetenv("LC_ALL");
        unsetenv("LANG");
    }
    void TearDown() override {
        // Removed first and then restored from the saved pairs, so that a variable absent before
        // the test is absent again.
        unsetenv("LC_ALL");
        unsetenv("LANG");
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    // Builds a new device for each call, so it picks up the environment as the test has just set
    // it. Without an override the environment decides.
    Locale localeWith(std::optional<std::string> override) {
        return DesktopDevice({360, 640, DeviceKind::phone, std::move(override)}).locale();
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DeviceLocaleSource, overrideOutranksEnvironment) {
    // Set to a different language on purpose, so that the result shows which source won.
    setenv("LANG", "de_DE.UTF-8", 1);
    const Locale locale = localeWith("fr_FR");
    EXPECT_EQ(locale.language, "fr");
    EXPECT_EQ(locale.country, "FR");
}

TEST_F(DeviceLocaleSource, lcAllOutranksLang) {
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_ALL", "pl_PL.UTF-8", 1);
    EXPECT_EQ(localeWith(std::nullopt).language, "pl");
    setenv("LC_ALL", "", 1);  // set but empty counts as unset
    // LANG still holds the German value from above and takes over again.
    EXPECT_EQ(localeWith(std::nullopt).language, "de");
}

TEST_F(DeviceLocaleSource, noEnvironmentGivesNoLanguageNorCountry) {
    const Locale locale = localeWith(std::nullopt);
    EXPECT_EQ(locale.language, "");
    EXPECT_EQ(locale.country, std::nullopt);
}

// The app squares the diagonal in inches from the pixel size and the density;
// below 36 is a phone. Each profile must land on its side for any window.
double squaredDiagonal(const DesktopDevice& device) {
    // The density is dereferenced without a check, so both profiles have to report one. At 160
    // pixels per inch, 480 by 640 pixels would be 3 by 4 inches, which gives 9 + 16 = 25 and thus
    // a phone.
    const double w = device.screenWidthPx() / *device.densityDpi();
    const double h = device.screenHeightPx() / *device.densityDpi();
    return w * w + h * h;
}

TEST(DeviceClass, profilesLandOnTheirSideOfTheSixInchLine) {
    // Besides common portrait sizes there is a tiny square and a very wide window, so the class
    // has to follow the chosen kind and not the pixel count or the shape.
    for (auto [w, h] : {std::pair{360, 640}, {540, 960}, {720, 1280}, {1080, 1920}, {200, 200}, {3000, 1000}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        EXPECT_LT(squaredDiagonal(DesktopDevice({w, h, DeviceKind::phone, "en_US"})), 36.0);
        // Exactly 36 belongs to the tablet side, hence the different comparison.
        EXPECT_GE(squaredDiagonal(DesktopDevice({w, h, DeviceKind::tablet, "en_US"})), 36.0);
    }
}

TEST(DesktopDeviceSwitches, screenSleepFollowsTheSwitchOnceVideoRuns) {
    DesktopDevice device({360, 640, DeviceKind::phone, "en_US"});
    device.setScreenSleepEnabled(false);  // before video: only remembered
    EXPECT_FALSE(device.screenSleepEnabled());

    // The final 0 keeps a driver already chosen in the environment; offscreen is used only when
    // none is set and needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL turns the screen saver off by default when video starts, so this holds only if the
    // device has arranged otherwise. The false set earlier has not reached SDL either.
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "a phone sleeps as usual until a training says otherwise";
    // Repeats the value already remembered. The call still has to reach SDL, so skipping it as
    // unchanged would break the next check.
    device.setScreenSleepEnabled(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_FALSE(device.screenSleepEnabled());
    device.setScreenSleepEnabled(true);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(device.screenSleepEnabled());
    // Balances the start above, so video does not stay on for other tests in the same process.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
