/*
 * Settings are built in layers: the constructor fills the list defaults, then load applies the
 * shipped JSON file and after it the user's file, so a later file wins key by key. applyFile looks
 * up each key in a table of setters, and a setter checks the whole JSON value before it writes,
 * which is why a refused value leaves the field as it was. The two derived links are composed on
 * each call, so they follow whatever was applied last.
 */
#include "app/config.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>

#include "app/data/catalogue.h"

namespace app {

namespace {

using nlohmann::json;

// Empty text is accepted, so a file can blank a plain text setting.
bool assignText(std::string& target, const json& value) {
    if (!value.is_string()) return false;
    target = value.get<std::string>();
    return true;
}

// Empty text is refused: a rateLink of "" leaves an unset link unset, and rateLink() goes on
// deriving it.
bool assignNonEmptyText(std::optional<std::string>& target, const json& value) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) return false;
    target = value.get<std::string>();
    return true;
}

bool assignAchievements(std::array<std::string, Config::achievementCount>& target, const json& value) {
    if (!value.is_array() || value.size() != target.size()) return false;
    // Every id is checked before the first is copied, so one wrong entry among the 36 cannot leave
    // a half-replaced list.
    for (const auto& id : value)
        if (!id.is_string()) return false;
    for (size_t i = 0; i < target.size(); ++i) target[i] = value[i].get<std::string>();
    return true;
}

bool assignMoreApps(std::vector<MoreApp>& target, const json& value) {
    if (!value.is_array() || value.empty()) return false;
    // Collected aside and moved in only when every entry fits; the new list replaces the old one
    // instead of extending it.
    std::vector<MoreApp> apps;
    for (const auto& entry : value) {
        if (!entry.is_object() || !entry.contains("icon") || !entry.contains("name") || !entry["icon"].is_string() ||
            !entry["name"].is_string())
            return false;
        apps.push_back({entry["icon"].get<std::string>(), entry["name"].get<std::string>()});
    }
    target = std::move(apps);
    return true;
}

bool assignFlag(bool& target, const json& value) {
    if (!value.is_boolean()) return false;
    target = value.get<bool>();
    return true;
}

}  // namespace

Config::Config() {
    for (size_t i = 0; i < achievementCount; ++i) {
        char id[32];
        // Numbers start at 1 and are padded to two digits: i = 0 gives "achievement_01", i = 35
        // gives "achievement_36".
        std::snprintf(id, sizeof id, "achievement_%02zu", i + 1);
        achievementIds_[i] = id;
    }
    for (const auto& app : catalogue::otherApps) moreApps_.push_back({std::string(app.icon), std::string(app.name)});
}

std::string Config::rateLink() const {
    // The prefix is joined as it stands, so a configured one has to bring its own final dot.
    return rateLink_ ? *rateLink_ : "market://details?id=" + packagePrefix_ + "pushups";
}

std::string Config::privacyPolicyUrl() const {
    std::string url = privacyPolicyHost_;
    // The empty test comes first because back() on an empty string is undefined.
    if (url.empty() || url.back() != '/') url += '/';
    return url + "privacy_policy";
}

bool Config::applyFile(const std::filesystem::path& file, platform::Log& log) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some systems and fail only on reading, so it is
    // ruled out first.
    if (std::filesystem::is_directory(file, ec)) {
        log.line("config: " + file.string() + " is a folder, not a file; ignored");
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        log.line("config: cannot read " + file.string());
        return false;
    }
    // Through a string: a stream that fails while reading would throw inside the parser.
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed or empty text yields a discarded value, which is not an
    // object and ends in the same branch.
    const json root = json::parse(text.str(), nullptr, false);
    if (!root.is_object()) {
        log.line("config: " + file.string() + " is not a JSON object; ignored");
        return false;
    }
    using Assign = std::function<bool(Config&, const json&)>;
    // Built once and shared by all instances, so the setters take the Config as an argument and
    // capture nothing.
    static const std::map<std::string, Assign, std::less<>> assigners = {
        {"backupServer", [](Config& c, const json& v) { return assignText(c.backupServer_, v); }},
        {"rateLink", [](Config& c, const json& v) { return assignNonEmptyText(c.rateLink_, v); }},
        {"privacyPolicyHost", [](Config& c, const json& v) { return assignText(c.privacyPolicyHost_, v); }},
        {"enjoyLink", [](Config& c, const json& v) { return assignText(c.enjoyLink_, v); }},
        {"facebookLink", [](Config& c, const json& v) { return assignText(c.facebookLink_, v); }},
        {"leaderboardId", [](Config& c, const json& v) { return assignText(c.leaderboardId_, v); }},
        {"achievements", [](Config& c, const json& v) { return assignAchievements(c.achievementIds_, v); }},
        {"packagePrefix", [](Config& c, const json& v) { return assignText(c.packagePrefix_, v); }},
        {"moreApps", [](Config& c, const json& v) { return assignMoreApps(c.moreApps_, v); }},
        {"storePage", [](Config& c, const json& v) { return assignText(c.storePage_, v); }},
        {"accountPassword", [](Config& c, const json& v) { return assignNonEmptyText(c.accountPassword_, v); }},
        {"gameServicesFail", [](Config& c, const json& v) { return assignFlag(c.gameServicesFail_, v); }},
    };
    // Keys are independent: a bad one is logged by name, without its value, and the rest still
    // apply.
    for (const auto& [key, value] : root.items()) {
        const auto found = assigners.find(key);
        if (found == assigners.end())
            log.line("config: unknown key '" + key + "' in " + file.string() + " ignored");
        else if (!found->second(*this, value))
            log.line("config: '" + key + "' in " + file.string() + " has the wrong form; kept the previous value");
    }
    return true;
}

Config Config::load(platform::Log& log, const std::filesystem::path& assetDir,
                    const std::optional<std::filesystem::path>& userFile) {
    Config config;
    config.applyFile(assetDir / "config.default.json", log);
    if (userFile) config.applyFile(*userFile, log);
    return config;
}

std::optional<std::filesystem::path> Config::userConfigPath(
    const std::optional<std::filesystem::path>& commandLinePath) {
    // Returned without an existence check, so a mistyped path gets a log line from applyFile.
    if (commandLinePath) return commandLinePath;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    std::filesystem::path file = base / "pushups" / "config.json";
    std::error_code ec;
    // A missing file is normal at the default place; returning none spares the log a "cannot read"
    // line.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    return file;
}

}  // namespace app
