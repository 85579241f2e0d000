#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/AppScene.h"
#include "app/scenes/home/HomeRunState.h"

namespace app {

class Batch;
class Flags;
class SideMenu;

// The hub of the app: where the user stands, what comes next, and the start
// button that leads to the right next step. Rebuilt from the store on every entry.
class HomeScene : public AppScene {
public:
    static constexpr std::string_view name = "scenetemplate";

    HomeScene(AppContext& ctx, HomeRunState& run);
    ~HomeScene() override;

    void show(engine::ScenePhase phase) override;
    // Closes the question popup when one is shown, otherwise opens the rate-and-exit prompt.
    void onBack() override;

    // The progress rows the screen reads, added to `batch` where they are missing, each
    // with the value it counts as: start-up writes them with a new store's tables.
    static void addMissingProgress(Batch& batch);

private:
    struct Progress {
        int64_t total = 0;
        int currentDay = 0;
        int currentProgram = 0;
        int currentLevel = 0;
        int nextTrainingDay = 0;
        int nextTrainingHour = 0;
        bool firstView = false;
        std::optional<std::string> userName;
        // Stored but out of their range: shown as unknown, left as stored.
        bool programUnknown = false;
        bool dayUnknown = false;
    };

    void readProgress();
    // Through the game services gateway, which does nothing while they are off.
    void unlock(int achievement);
    void unlockStatusAndProgress();
    void unlockTotals();
    // The screen itself: the main content, the day repaired, the next training.
    void buildScreen();
    void buildMainContent();
    void repairDay();
    void buildNextTraining();
    std::string programLabel() const;
    bool programFinished() const { return programFinished_; }

    void start();
    void askChangeProgram();
    void deleteStatistics();
    void switchLanguage(const std::string& code);

    HomeRunState& run_;
    Progress progress_;
    bool programFinished_ = false;  // programChange as read, or set once the day is repaired
    std::optional<int> hours_;
    int statusIndex_ = 1;
    engine::Group* nextTrainingPanel_ = nullptr;  // filled once the day is repaired
    std::unique_ptr<SideMenu> menu_;
    std::unique_ptr<Flags> flags_;
};

}  // namespace app
