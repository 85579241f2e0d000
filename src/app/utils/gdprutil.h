#pragma once
#include <optional>
#include <string>

namespace app {

// True when the country code is one of the countries that ask for consent before
// personalised advertising. The comparison is exact (upper case); no code gives false.
bool isEUCountry(const std::optional<std::string>& countryCode);

}  // namespace app
