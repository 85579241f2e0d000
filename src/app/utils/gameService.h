#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "platform/GameServices.h"

namespace app {

struct AppContext;

// The app's one gateway to game services. The user's answer to the enabling
// question (settings row `gameserv`) gates every call.
class GameService {
public:
    explicit GameService(AppContext& ctx);

    // Reacts to the platform's application-start event: asks once, or signs in.
    void onApplicationStart();
    // While the start's question waits (under the rules guide), readies it once the frame is
    // shown, unless an answer was stored: it then comes up at once, and the next start finds
    // its texts and pictures kept. Nothing is shown or stored by it.
    void prepareStartQuestion();
    void unlockAchievement(const std::string& achievementId);
    // Submits the score (a number or numeric text) to the app's one leaderboard;
    // a leaderboard id passed in is not used.
    void AddBoard(const std::string& score, const std::optional<std::string>& leaderboardId = std::nullopt);
    bool showLeaderboards();
    bool showAchievements();
    void loadPlayer(std::function<void(const std::vector<platform::Player>&)> listener);
    // For a screen: the answer is dropped when it comes after the owner (the screen's view) has gone.
    void loadPlayer(const engine::DisplayObject& owner, std::function<void(const std::vector<platform::Player>&)> listener);
    void logOut();
    void ask();
    bool enabled() const { return gameserv_.value_or(false); }

private:
    struct Question {
        std::string text;
        std::vector<std::string> labels;
    };
    Question enablingQuestion() const;
    void askEnabling(bool atStart);
    void signIn();

    // Wraps an answer of the platform so that it is dropped once this gateway has gone.
    template <class F>
    auto whileAlive(F answer) {
        return [alive = std::weak_ptr<int>(life_), answer = std::move(answer)](auto&&... args) {
            if (!alive.expired()) answer(std::forward<decltype(args)>(args)...);
        };
    }

    AppContext& ctx_;
    std::optional<bool> gameserv_;  // nothing while never answered
    std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace app
