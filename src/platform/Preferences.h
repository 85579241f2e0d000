#pragma once
#include <optional>
#include <string>

namespace platform {

// Small boolean app preferences by category and key, kept across runs.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<bool> getBool(const std::string& category, const std::string& key) const = 0;
    virtual void setBool(const std::string& category, const std::string& key, bool value) = 0;
};

}  // namespace platform
