#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/GameServices.h"
#include "platform/Log.h"
#include "platform/JsonFile.h"

namespace platform {

enum class GameServicesAvailability { works, fails };

// A local stand-in for the game services: one local player, and the unlocked
// achievements and best scores kept in "gameservices.json" of the data directory.
//
// Answers to init, signIn and loadPlayer are queued and delivered by pump(),
// which the app's main loop calls every frame, as a remote service would answer
// on a later turn of the loop. The screens are drawn by the app through the
// presenter it installs.
class LocalGameServices final : public GameServices {
public:
    struct Options {
        // "fails" makes init and sign-in fail, for tests and for users who want no services.
        GameServicesAvailability availability = GameServicesAvailability::works;
        // Listed on the achievements screen in this order, unlocked or not.
        std::vector<AchievementInfo> achievements;
    };

    // A damaged file is kept aside (named by the clock's time) and what could be read
    // of it is kept; a file that cannot be read is left as it is, and then nothing
    // of this session is written.
    // A new player (no file yet) is written by flush(), at the first sign-in or when this ends,
    // whichever comes first: nobody has been given the id before, so a start stopped before
    // leaves no file and the next start makes another id.
    LocalGameServices(const std::filesystem::path& dataDir, Options options, const Clock& clock, Log& log);
    ~LocalGameServices() override { flush(); }

    void init(std::function<void(bool ok)> done) override;
    void signIn(std::function<void(bool ok)> done) override;
    void signOut() override;
    bool signedIn() const override { return signedIn_; }
    void unlockAchievement(const std::string& achievementId) override;
    void submitScore(const std::string& leaderboardId, int64_t score) override;
    void showAchievements() override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void loadPlayer(std::function<void(bool ok, std::vector<Player>)> done) override;
    void pump() override;
    void flush() override;
    void setPresenter(GameScreenPresenter presenter) override { presenter_ = std::move(presenter); }

    const Player& localPlayer() const { return player_; }

private:
    // When the file is written after reading it: as it is read (or left alone), at once (it was
    // kept aside as damaged), or soon (there was none).
    enum class Saving { none, now, soon };
    Saving load(const Clock& clock);
    void readFitting(const nlohmann::json& document, std::vector<std::string>& misfits);
    void save();
    void present(GameScreen screen, const std::string& leaderboardId);
    GameSnapshot snapshot(const std::string& leaderboardId) const;

    JsonFile file_;
    Options options_;
    Log& log_;
    Player player_;
    std::set<std::string> unlocked_;
    std::map<std::string, int64_t> bestScores_;
    bool keepFile_ = false;  // the file could not be read or kept aside: never written over
    bool unwritten_ = false;  // a new player not in the file yet
    bool initialized_ = false;
    bool signedIn_ = false;
    std::vector<std::function<void()>> answers_;
    GameScreenPresenter presenter_;
};

}  // namespace platform
