#pragma once
#include <string>

#include "engine/display/DisplayObject.h"
#include "platform/GameServices.h"

namespace engine {

class Runtime;
class Group;

// The game services' own screens where the app has to draw them (the desktop):
// the achievements, locked and unlocked, and the leaderboard with the player's
// best, each a full-screen panel in the stage's system layer with a title bar
// and a close button. The back key closes them, as it closes a phone's.
class GameScreens {
public:
    explicit GameScreens(Runtime& runtime) : runtime_(runtime) {}
    ~GameScreens();
    GameScreens(const GameScreens&) = delete;
    GameScreens& operator=(const GameScreens&) = delete;

    // Shows the screen for the snapshot; a screen already shown gives way to it.
    void present(platform::GameScreen screen, const platform::GameSnapshot& snapshot);
    bool isShown() const { return bool(shown_); }
    void close();

private:
    // The panel with its title bar; returns the top of the area below the bar.
    float openPanel(Group& panel, const std::string& title, const std::string& subtitle);
    void fillAchievements(Group& panel, const platform::GameSnapshot& snapshot, float top);
    void fillLeaderboard(Group& panel, const platform::GameSnapshot& snapshot, float top);

    Runtime& runtime_;
    Ref<Group> shown_;
};

}  // namespace engine
