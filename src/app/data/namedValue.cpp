/*
 * Converts stored texts to typed values and back; a text that breaks its form gives nullopt, which
 * readAs turns into the fallback.
 */
#include "app/data/namedValue.h"

#include <charconv>

namespace app {

// The whole text must be a decimal number: from_chars stops early on "12a", and an overflow sets
// ec. For nextTrainingHour (0..23), "24" is rejected, not clamped.
std::optional<int64_t> parseValue(const IntValue& value, std::string_view text) {
    int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, number);
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    if (number < value.min || number > value.max) return std::nullopt;
    return number;
}

// Exact match only: for programChange, "1" is true but "true" gives nullopt.
std::optional<bool> parseValue(const FlagValue& value, std::string_view text) {
    if (text == value.on) return true;
    if (text == value.off) return false;
    return std::nullopt;
}

std::optional<std::string> parseValue(const TextValue&, std::string_view text) { return std::string(text); }

std::string formatValue(const IntValue&, int64_t number) { return std::to_string(number); }

std::string formatValue(const FlagValue& value, bool flag) { return std::string(flag ? value.on : value.off); }

std::string formatValue(const TextValue&, std::string_view text) { return std::string(text); }

}  // namespace app
