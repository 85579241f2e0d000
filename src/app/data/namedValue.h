#pragma once
// The named values of the key-value tables, typed: each constant says where the
// value lives, its form, and what it reads as when it is not of that form.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/data/storeTypes.h"

namespace app {

// A whole number in decimal, within [min, max].
struct IntValue {
    using Type = int64_t;
    Table table;
    std::string_view key;
    int64_t fallback;
    int64_t min = std::numeric_limits<int64_t>::min();
    int64_t max = std::numeric_limits<int64_t>::max();
};

// A yes/no value stored as one of two texts ("true"/"false" unless said otherwise).
struct FlagValue {
    using Type = bool;
    Table table;
    std::string_view key;
    bool fallback;
    std::string_view on = "true";
    std::string_view off = "false";
};

// Any text.
struct TextValue {
    using Type = std::string;
    Table table;
    std::string_view key;
    std::string_view fallback = {};
};

// The value a stored text stands for; nothing when the text is not of the value's form.
std::optional<int64_t> parseValue(const IntValue& value, std::string_view text);
std::optional<bool> parseValue(const FlagValue& value, std::string_view text);
std::optional<std::string> parseValue(const TextValue& value, std::string_view text);

std::string formatValue(const IntValue& value, int64_t number);
std::string formatValue(const FlagValue& value, bool flag);
std::string formatValue(const TextValue& value, std::string_view text);

// What a row reads as: nothing when it is missing, the value's fallback when its
// text is not of the value's form. The one place where wrong-form values are decided.
template <class V>
std::optional<typename V::Type> readAs(const V& value, const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    if (auto parsed = parseValue(value, *text)) return parsed;
    return typename V::Type(value.fallback);
}

}  // namespace app
