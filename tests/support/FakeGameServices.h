#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameServices.h"

namespace fakes {

// Records every call of the app. Answers come at once, on the next frame's
// pump(), or only when the test calls deliverHeld(), so that it can see the app
// between asking and being answered. Like a platform
// with screens of its own, it draws nothing: tests read `shown`.
class FakeGameServices final : public platform::GameServices {
public:
    enum class Outcome { succeed, fail };
    enum class Answers { immediately, onPump, held };

    Outcome outcome = Outcome::succeed;  // of init, signIn and loadPlayer
    Answers answers = Answers::immediately;
    platform::Player player{"fake-player", "Tester"};

    int initCalls = 0;
    int signInCalls = 0;
    int signOutCalls = 0;
    int loadPlayerCalls = 0;
    std::vector<std::string> unlocked;                       // every id asked for, in order
    std::vector<std::pair<std::string, int64_t>> submitted;  // (leaderboard id, score)
    std::vector<platform::GameScreen> shown;
    std::string lastLeaderboardShown;

    void init(std::function<void(bool ok)> done) override;
    void signIn(std::function<void(bool ok)> done) override;
    void signOut() override;
    bool signedIn() const override { return signedIn_; }
    void unlockAchievement(const std::string& achievementId) override { unlocked.push_back(achievementId); }
    void submitScore(const std::string& leaderboardId, int64_t score) override {
        submitted.emplace_back(leaderboardId, score);
    }
    void showAchievements() override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void loadPlayer(std::function<void(bool ok, std::vector<platform::Player>)> done) override;
    void pump() override;
    // Gives every answer kept back so far.
    void deliverHeld();

private:
    bool ok() const { return outcome == Outcome::succeed; }
    void answer(std::function<void()> reply);

    bool signedIn_ = false;
    std::vector<std::function<void()>> queued_;
};

}  // namespace fakes
