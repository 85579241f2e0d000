#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/JsonFile.h"

namespace platform {

// Preferences in "preferences.json" of the data directory, {category: {key: bool}}.
// Read once when constructed; every change rewrites the file, a value set again as it
// was does not.
class FilePreferences final : public Preferences {
public:
    FilePreferences(const std::filesystem::path& dataDir, Log& log);

    std::optional<bool> getBool(const std::string& category, const std::string& key) const override;
    void setBool(const std::string& category, const std::string& key, bool value) override;

private:
    using Values = std::map<std::string, std::map<std::string, bool>>;

    // Loads the file; one of the wrong shape counts as damaged and reads as empty.
    Values load();
    static std::optional<Values> valuesOf(const nlohmann::json& document);

    JsonFile file_;
    Log& log_;
    Values values_;
};

}  // namespace platform
