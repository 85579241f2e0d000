#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Player {
    std::string playerId;
    std::string displayName;
};

// The two screens of the services that the app can ask for.
enum class GameScreen { achievements, leaderboard };

// An achievement as the app's services project lists it.
struct AchievementInfo {
    std::string id;
    std::string name;  // readable, for the screens the app draws itself
};

struct AchievementState {
    std::string id;
    std::string name;  // the id where no name is known
    bool unlocked = false;
};

// What a services screen shows, for platforms whose screens the app draws itself.
struct GameSnapshot {
    std::vector<AchievementState> achievements;
    std::string leaderboardId;            // set for the leaderboard screen
    std::optional<int64_t> bestScore;     // the player's best on that leaderboard, if any
    std::optional<Player> player;         // the signed-in player, if any
};

using GameScreenPresenter = std::function<void(GameScreen, const GameSnapshot&)>;

// Achievements, one leaderboard and the signed-in player. Answers arrive later,
// on the interface thread, through the callbacks.
class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void init(std::function<void(bool ok)> done) = 0;
    virtual void signIn(std::function<void(bool ok)> done) = 0;
    virtual void signOut() = 0;
    virtual bool signedIn() const = 0;
    virtual void unlockAchievement(const std::string& achievementId) = 0;
    virtual void submitScore(const std::string& leaderboardId, int64_t score) = 0;
    virtual void showAchievements() = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    virtual void loadPlayer(std::function<void(bool ok, std::vector<Player>)> done) = 0;

    // Delivers the answers that have arrived since the last call. The app's main
    // loop calls it once per frame; answers are never delivered from inside the
    // call that asked, so a caller may ask again from a callback.
    virtual void pump() {}
    // Writes down what is kept only in memory so far (a new local player). The app calls it
    // once its first frame is shown, which does not wait for it.
    virtual void flush() {}
    // Where the services' screens are drawn by the app (desktop, tests), this is
    // how they are shown; platforms with their own screens ignore it.
    virtual void setPresenter(GameScreenPresenter) {}
};

}  // namespace platform
