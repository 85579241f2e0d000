/*
 * Plays the part of a game service with one player whose progress is held in memory and in a JSON
 * file. The constructor reads the file and decides when it is next written. Requests with an
 * answer are queued as closures, and pump() runs them in the order they were made, so init and
 * signIn may be asked for in the same frame. Unlocks and scores act at once, but need a completed
 * sign-in, and go to the file through save(). Screens are given a snapshot of this state.
 */
#include "platform/desktop/LocalGameServices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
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

// Each draw gives 32 bits, written as 8 hex digits from the highest down. 16 bytes take 4 draws,
// so an id is "local-" and 32 digits. kIdBytes must stay a multiple of 4, or the loop would round
// it up.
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

// Checks the form alone: the prefix, then an even number of lower-case hex digits, 16 or more. 15
// or 17 digits fail, and so does an "A".
bool isGeneratedId(std::string_view id) {
    if (!id.starts_with(kIdPrefix)) return false;
    const auto digits = id.substr(kIdPrefix.size());
    return digits.size() >= 2 * kShortestIdBytes && digits.size() % 2 == 0 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A variable that is set but empty is passed over like one that is not set.
std::string userName() {
    for (const char* name : {"USER", "LOGNAME"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "Player";
}

}  // namespace

LocalGameServices::LocalGameServices(const std::filesystem::path& dataDir, Options options, const Clock& clock,
                                     Log& log)
    : file_(dataDir / "gameservices.json", log), options_(std::move(options)), log_(log) {
    // The name is taken from the environment at each start; the file does not hold it.
    player_.displayName = userName();
    Saving saving = load(clock);
    // The id is still empty when there was no file, when it could not be used, or when its id was
    // refused. A new player's id waits for flush(); after an unreadable file save() is called but
    // writes nothing, as keepFile_ is set.
    if (player_.playerId.empty()) {
        player_.playerId = newPlayerId();
        // One that anyone could guess is replaced in the file at once.
        if (saving == Saving::none) saving = Saving::now;
    }
    if (saving == Saving::now) save();
    unwritten_ = saving == Saving::soon;
}

// Fills the members from the file and tells the constructor when to write it back. The result is
// none both for a good file and for one that must not be touched; keepFile_ tells these apart.
LocalGameServices::Saving LocalGameServices::load(const Clock& clock) {
    const std::string name = file_.path().string();
    const JsonFile::Reading reading = file_.read();
    std::vector<std::string> misfits;
    switch (reading.state) {
        case JsonFile::Reading::State::absent: return Saving::soon;
        case JsonFile::Reading::State::unreadable:
            log_.line("game services: cannot read " + name + " (" + reading.error +
                      "); it is left as it is and this session's achievements are not kept");
            keepFile_ = true;
            return Saving::none;
        case JsonFile::Reading::State::notJson: misfits.push_back("not valid JSON"); break;
        case JsonFile::Reading::State::read: readFitting(reading.document, misfits); break;
    }
    if (misfits.empty()) return Saving::none;
    std::string what;
    for (const auto& misfit : misfits) what += (what.empty() ? "" : ", ") + misfit;
    // The copy must exist before anything is saved, since a save writes just the parts that fitted
    // and the rest would be lost.
    const auto copy = file_.keepAside(clock.wallSeconds());
    if (!copy) {
        log_.line("damaged file " + name + " (" + what + "): left as it is; this session's achievements are not kept");
        keepFile_ = true;
        return Saving::none;
    }
    log_.line("damaged file " + name + " (" + what + "): kept as " + copy->string() + "; what fits is kept");
    return Saving::now;
}

// Takes each part of the document that has its form; names each one that has not.
void LocalGameServices::readFitting(const nlohmann::json& document, std::vector<std::string>& misfits) {
    if (!document.is_object()) {
        misfits.push_back("not an object");
        return;
    }
    // A missing, empty or non-text id is damage, so the file is kept aside. A text of the wrong
    // form is no misfit: playerId stays empty and the constructor makes a new one. The test for
    // end() must come first, as the others read through the iterator.
    if (const auto id = document.find("playerId"); id == document.end() || !id->is_string() ||
                                                   id->get_ref<const std::string&>().empty())
        misfits.push_back("playerId is not a text");
    else if (!isGeneratedId(id->get_ref<const std::string&>()))
        // Anyone could reach this player's backup by guessing an id like this one.
        log_.line("game services: the player id in " + file_.path().string() +
                  " is not a long random id; a new one is made");
    else
        player_.playerId = id->get<std::string>();
    // A missing list is no damage; it reads as nothing unlocked. One bad entry is named and the
    // others are still taken.
    if (const auto list = document.find("achievements"); list != document.end()) {
        if (!list->is_array()) misfits.push_back("achievements is not a list");
        else
            for (const auto& id : *list) {
                if (id.is_string()) unlocked_.insert(id.get<std::string>());
                else misfits.push_back("achievement " + id.dump() + " is not a text");
            }
    }
    if (const auto scores = document.find("bestScores"); scores != document.end()) {
        if (!scores->is_object()) misfits.push_back("bestScores is not an object");
        else
            for (const auto& [board, score] : scores->items()) {
                // The parser holds non-negative whole numbers as unsigned, so the upper limit
                // needs its own test: 9223372036854775807 fits, while 9223372036854775808 would
                // not survive the cast to int64_t. A 2.0 is a floating-point number and is
                // refused.
                const bool fits = score.is_number_integer() &&
                                  (!score.is_number_unsigned() ||
                                   score.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max()));
                if (fits) bestScores_[board] = score.get<int64_t>();
                else misfits.push_back("best score of " + board + " is not a whole number");
            }
    }
}

// Clears unwritten_ even when the file must be left alone, so flush() does not come back for it.
void LocalGameServices::save() {
    unwritten_ = false;
    if (keepFile_) return;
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
        // Read when the answer is delivered: an init queued earlier has run by then, one queued
        // later has not.
        signedIn_ = initialized_;
        if (signedIn_) {
            flush();  // the player is given its id from here on: it is in the file before
            log_.line("game services: signed in as " + player_.displayName + " (" + player_.playerId + ")");
        } else if (options_.availability == GameServicesAvailability::fails)
            log_.line("game services: sign-in failed (turned off)");
        else
            log_.line("game services: sign-in failed (not initialised)");
        if (done) done(signedIn_);
    });
}

// Takes effect at once, unlike signIn. A sign-in still in the queue is not cancelled and is
// answered at the next pump().
void LocalGameServices::signOut() {
    if (signedIn_) log_.line("game services: signed out");
    signedIn_ = false;
}

void LocalGameServices::unlockAchievement(const std::string& achievementId) {
    if (!signedIn_) {
        log_.line("game services: not signed in, achievement " + achievementId + " not unlocked");
        return;
    }
    // insert reports false for an id already unlocked, so a repeat costs no write.
    if (unlocked_.insert(achievementId).second) save();
}

void LocalGameServices::submitScore(const std::string& leaderboardId, int64_t score) {
    if (!signedIn_) {
        log_.line("game services: not signed in, score " + std::to_string(score) + " not submitted");
        return;
    }
    // A board's first score is stored whatever it is, even a negative one. After that, with a best
    // of 50, scores of 40 and 50 return here and 60 is written.
    auto [best, added] = bestScores_.try_emplace(leaderboardId, score);
    if (!added && score <= best->second) return;
    best->second = score;
    save();
}

void LocalGameServices::showAchievements() { present(GameScreen::achievements, {}); }

// Needs no sign-in; the snapshot then leaves the player unset.
void LocalGameServices::showLeaderboard(const std::string& leaderboardId) {
    present(GameScreen::leaderboard, leaderboardId);
}

// Whether a player is given depends on the sign-in state at delivery, not at the call, so it may
// be queued right behind signIn.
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

// Just a new player's file waits for this; later unlocks and better scores are saved as they
// happen.
void LocalGameServices::flush() {
    if (unwritten_) save();
}

void LocalGameServices::pump() {
    // Answers queued by these callbacks wait for the next call.
    auto due = std::move(answers_);
    // A moved-from vector has no promised content, so it is emptied before the callbacks add to
    // it.
    answers_.clear();
    // Looping over answers_ itself would break when a callback's request made the vector grow.
    for (auto& answer : due) answer();
}

void LocalGameServices::present(GameScreen screen, const std::string& leaderboardId) {
    if (!presenter_) {
        log_.line("game services: no screen presenter installed");
        return;
    }
    presenter_(screen, snapshot(leaderboardId));
}

// Configured achievements keep their order and the extra ones follow sorted by id, with the id as
// name. With b and a configured and a and z unlocked, the list is b locked, a unlocked, z
// unlocked.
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
    // A board without a score leaves bestScore as GameSnapshot sets it up.
    if (auto best = bestScores_.find(leaderboardId); best != bestScores_.end()) shot.bestScore = best->second;
    if (signedIn_) shot.player = player_;
    return shot;
}

}  // namespace platform
