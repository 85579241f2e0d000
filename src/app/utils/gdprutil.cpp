/*
 * Looks a country code up in a fixed list.
 */
#include "app/utils/gdprutil.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace app {

namespace {

// Keep the size equal to the number of codes: a larger one would add empty entries, and an empty
// country code would then match.
constexpr std::array<std::string_view, 31> consentCountries{
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "GB", "LI", "MT", "FI", "FR", "DE", "GR", "HU",
    "IE", "IT", "LV", "LT", "LU", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "NO",
};

}  // namespace

bool isEUCountry(const std::optional<std::string>& countryCode) {
    if (!countryCode) return false;
    return std::find(consentCountries.begin(), consentCountries.end(), *countryCode) != consentCountries.end();
}

}  // namespace app
