/*
 * Answers reads from values_, a copy in memory filled once from the file, and writes the whole
 * copy back after a change. What comes from disk must pass valuesOf before it is used.
 */
#include "platform/desktop/FilePreferences.h"

namespace platform {

// values_ must stay declared after file_ and log_, as load() uses both.
FilePreferences::FilePreferences(const std::filesystem::path& dataDir, Log& log)
    : file_(dataDir / "preferences.json", log), log_(log), values_(load()) {}

// One wrong value rejects the whole document: {"sound": {"on": 1}} gives none, since 1 is not a
// boolean. An empty category passes but leaves no entry.
std::optional<FilePreferences::Values> FilePreferences::valuesOf(const nlohmann::json& document) {
    if (!document.is_object()) return std::nullopt;
    Values values;
    for (const auto& [category, keys] : document.items()) {
        if (!keys.is_object()) return std::nullopt;
        for (const auto& [key, value] : keys.items()) {
            if (!value.is_boolean()) return std::nullopt;
            values[category][key] = value.get<bool>();
        }
    }
    return values;
}

FilePreferences::Values FilePreferences::load() {
    const auto document = file_.load();
    if (!document) return {};
    auto values = valuesOf(*document);
    if (!values) {
        log_.line("damaged file " + file_.path().string() + ": not {category: {key: bool}}, read as empty");
        return {};
    }
    return *values;
}

std::optional<bool> FilePreferences::getBool(const std::string& category, const std::string& key) const {
    const auto keys = values_.find(category);
    if (keys == values_.end()) return std::nullopt;
    const auto value = keys->second.find(key);
    if (value == keys->second.end()) return std::nullopt;
    return value->second;
}

// A key not set yet has no value, which equals neither true nor false, so a first false is stored
// too.
void FilePreferences::setBool(const std::string& category, const std::string& key, bool value) {
    // A value set to what it is already costs no write and no sync, e.g. at every start.
    if (getBool(category, key) == value) return;
    values_[category][key] = value;
    file_.save(nlohmann::json(values_));
}

}  // namespace platform
