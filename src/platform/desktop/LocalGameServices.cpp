#include "platform/desktop/LocalGameServices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>

namespace platform {

namespace {

// The id is the player's login on the backup server, where every account shares
// one password: only an id nobody can guess keeps one player's copy from another's.
constexpr size_t kIdBytes = 16;
constexpr std::string_view kIdPrefix = "local-";
// Ids written before they grew to 16 bytes had 8; they were as random and stay valid.
constexpr size_t kShortestIdBytes = 8;

std::string newPlayerId() {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string id(kIdPrefix);
    for (size_t i = 0; i < kIdBytes; i += 4) {
        const uint32_t bits = random();
        for (int shift = 28; shift >= 0; shift -= 4) id += hex[(bits >> shift) & 15];
    }
    return id;
}

bool isGeneratedId(std::string_view id) {
    if (!id.starts_with(kIdPrefix)) return false;
    const auto digits = id.substr(kIdPrefix.size());
    return digits.size() >= 2 * kShortestIdBytes && digits.size() % 2 == 0 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string userName() {
    for (const char* name : {"USER", "LOGNAME"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "Player";
}

}  // namespace

LocalGameServices::LocalGameServices(const std::filesystem::path& dataDir, Options options, Log& log)
    : file_(dataDir / "gameservices.json", log), options_(std::move(options)), log_(log) {
    player_.displayName = userName();
    load();
    if (player_.playerId.empty()) {
        player_.playerId = newPlayerId();
        save();
    }
}

void LocalGameServices::load() {
    const auto document = file_.load();
    if (!document) return;
    try {
        player_.playerId = document->at("playerId").get<std::string>();
        if (!isGeneratedId(player_.playerId)) {
            // Anyone could reach this player's backup by guessing an id like this one.
            log_.line("game services: the player id in " + file_.path().string() +
                      " is not a long random id; a new one is made");
            player_.playerId.clear();
        }
        unlocked_ = document->value("achievements", std::set<std::string>{});
        bestScores_ = document->value("bestScores", std::map<std::string, int64_t>{});
    } catch (const nlohmann::json::exception&) {
        log_.line("damaged file " + file_.path().string() + ": read as a new player");
        player_.playerId.clear();
        unlocked_.clear();
        bestScores_.clear();
    }
}

void LocalGameServices::save() const {
    file_.save({{"playerId", player_.playerId}, {"achievements", unlocked_}, {"bestScores", bestScores_}});
}

void LocalGameServices::init(std::function<void(bool ok)> done) {
    answers_.push_back([this, done = std::move(done)] {
        initialized_ = options_.availability == GameServicesAvailability::works;
        if (!initialized_) log_.line("game services: init failed (turned off)");
        if (done) done(initialized_);
    });
}

void LocalGameServices::signIn(std::function<void(bool ok)> done) {
    answers_.push_back([this, done = std::move(done)] {
        signedIn_ = initialized_;
        if (signedIn_)
            log_.line("game services: signed in as " + player_.displayName + " (" + player_.playerId + ")");
        else if (options_.availability == GameServicesAvailability::fails)
            log_.line("game services: sign-in failed (turned off)");
        else
            log_.line("game services: sign-in failed (not initialised)");
        if (done) done(signedIn_);
    });
}

void LocalGameServices::signOut() {
    if (signedIn_) log_.line("game services: signed out");
    signedIn_ = false;
}

void LocalGameServices::unlockAchievement(const std::string& achievementId) {
    if (!signedIn_) {
        log_.line("game services: not signed in, achievement " + achievementId + " not unlocked");
        return;
    }
    if (unlocked_.insert(achievementId).second) save();
}

void LocalGameServices::submitScore(const std::string& leaderboardId, int64_t score) {
    if (!signedIn_) {
        log_.line("game services: not signed in, score " + std::to_string(score) + " not submitted");
        return;
    }
    auto [best, added] = bestScores_.try_emplace(leaderboardId, score);
    if (!added && score <= best->second) return;
    best->second = score;
    save();
}

void LocalGameServices::showAchievements() { present(GameScreen::achievements, {}); }

void LocalGameServices::showLeaderboard(const std::string& leaderboardId) {
    present(GameScreen::leaderboard, leaderboardId);
}

void LocalGameServices::loadPlayer(std::function<void(bool ok, std::vector<Player>)> done) {
    answers_.push_back([this, done = std::move(done)] {
        if (!signedIn_) log_.line("game services: no player loaded, not signed in");
        if (!done) return;
        if (signedIn_)
            done(true, {player_});
        else
            done(false, {});
    });
}

void LocalGameServices::pump() {
    // Answers queued by these callbacks wait for the next call.
    auto due = std::move(answers_);
    answers_.clear();
    for (auto& answer : due) answer();
}

void LocalGameServices::present(GameScreen screen, const std::string& leaderboardId) {
    if (!presenter_) {
        log_.line("game services: no screen presenter installed");
        return;
    }
    presenter_(screen, snapshot(leaderboardId));
}

GameSnapshot LocalGameServices::snapshot(const std::string& leaderboardId) const {
    GameSnapshot shot;
    for (const auto& a : options_.achievements) shot.achievements.push_back({a.id, a.name, unlocked_.contains(a.id)});
    // Unlocked ids outside the configured list still show, after it.
    const auto listed = [this](const std::string& id) {
        return std::any_of(options_.achievements.begin(), options_.achievements.end(),
                           [&id](const AchievementInfo& a) { return a.id == id; });
    };
    for (const auto& id : unlocked_)
        if (!listed(id)) shot.achievements.push_back({id, id, true});
    shot.leaderboardId = leaderboardId;
    if (auto best = bestScores_.find(leaderboardId); best != bestScores_.end()) shot.bestScore = best->second;
    if (signedIn_) shot.player = player_;
    return shot;
}

}  // namespace platform
