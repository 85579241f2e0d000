/*
 * Pins down which country codes app::isEUCountry accepts: the first test mixes listed and unlisted
 * codes, the second goes through the whole list.
 */
#include "app/utils/gdprutil.h"

#include <gtest/gtest.h>

namespace {

TEST(IsEUCountry, OnlyTheListedCodesInUpperCaseAskForConsent) {
    // The match is exact, so lower case, an empty code and a longer one are refused, as is no code
    // at all. GB, NO, IS and LI count as listed; CH does not.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"DE", true},  {"GB", true},  {"NO", true},  {"IS", true},  {"LI", true},        {"MT", true},
        {"US", false}, {"CH", false}, {"de", false}, {"De", false}, {"", false},         {"DEU", false},
        {"RU", false}, {"UA", false}, {"TR", false}, {std::nullopt, false},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(app::isEUCountry(code), expected) << code.value_or("none");
}

TEST(IsEUCountry, HoldsAllThirtyOneCountries) {
    const char* listed[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "GB", "LI", "MT",
                            "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "NL",
                            "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "NO"};
    for (const char* code : listed) EXPECT_TRUE(app::isEUCountry(std::string(code))) << code;
}

}  // namespace
