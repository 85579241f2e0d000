/*
 * Looks up one setting; nullopt means it was never set, which differs from a stored false.
 */
#include "support/MemoryPreferences.h"

namespace fakes {

std::optional<bool> MemoryPreferences::getBool(const std::string& category, const std::string& key) const {
    const auto found = values.find({category, key});
    if (found == values.end()) return std::nullopt;
    return found->second;
}

}  // namespace fakes
