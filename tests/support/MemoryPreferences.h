/*
 * Holds boolean settings in a map that a test can fill or read directly; nothing is written to
 * disk, so they last as long as the object.
 */
#pragma once
#include <map>
#include <string>
#include <utility>

#include "platform/Preferences.h"

namespace fakes {

class MemoryPreferences final : public platform::Preferences {
public:
    std::map<std::pair<std::string, std::string>, bool> values;  // (category, key) -> value

    std::optional<bool> getBool(const std::string& category, const std::string& key) const override;
    void setBool(const std::string& category, const std::string& key, bool value) override {
        values[{category, key}] = value;
    }
};

}  // namespace fakes
