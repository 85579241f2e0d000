#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace app {

// One entry of the maker's other apps: its icon name and its app name, which is
// also its string key, the last part of its package id and its URL scheme.
struct MoreApp {
    std::string icon;
    std::string name;
};

// Values the app is configured with. Built-in defaults cover all but the secret;
// the shipped config.default.json and then the user's own file override them.
// Unknown keys and values of the wrong form are logged and leave the value as it was.
class Config {
public:
    static constexpr size_t achievementCount = 36;

    Config();

    static Config load(platform::Log& log, const std::filesystem::path& assetDir,
                       const std::optional<std::filesystem::path>& userFile);
    // The --config path when given; else $XDG_CONFIG_HOME/pushups/config.json
    // (~/.config when unset), when that file exists.
    static std::optional<std::filesystem::path> userConfigPath(
        const std::optional<std::filesystem::path>& commandLinePath);

    // Applies the values of one JSON file; false when it cannot be read as a JSON object.
    bool applyFile(const std::filesystem::path& file, platform::Log& log);

    const std::string& backupServer() const { return backupServer_; }
    // The app's own store page; follows the package prefix unless configured itself.
    std::string rateLink() const;
    const std::string& privacyPolicyHost() const { return privacyPolicyHost_; }
    std::string privacyPolicyUrl() const;
    const std::string& enjoyLink() const { return enjoyLink_; }
    const std::string& facebookLink() const { return facebookLink_; }
    const std::string& leaderboardId() const { return leaderboardId_; }
    const std::array<std::string, achievementCount>& achievementIds() const { return achievementIds_; }
    const std::string& packagePrefix() const { return packagePrefix_; }
    const std::vector<MoreApp>& moreApps() const { return moreApps_; }
    // The store's page of another app: this address followed by its package id.
    const std::string& storePage() const { return storePage_; }
    // Only ever set from a file; never logged.
    const std::optional<std::string>& accountPassword() const { return accountPassword_; }
    bool gameServicesFail() const { return gameServicesFail_; }

private:
    std::string backupServer_ = "http://127.0.0.1:8080/";
    std::optional<std::string> rateLink_;
    std::string privacyPolicyHost_ = "https://www.example.com/";
    std::string enjoyLink_ = "https://www.example.com/community";
    std::string facebookLink_ = "https://www.example.com/facebook";
    std::string leaderboardId_ = "leaderboard_all_time_pushups";
    std::array<std::string, achievementCount> achievementIds_;
    std::string packagePrefix_ = "com.example.fitness.";
    std::vector<MoreApp> moreApps_;
    std::string storePage_ = "market://details?id=";
    std::optional<std::string> accountPassword_;
    bool gameServicesFail_ = false;
};

}  // namespace app
