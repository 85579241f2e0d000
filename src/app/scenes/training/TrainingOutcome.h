#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/utils/stretchPopup.h"
#include "app/utils/trainingEndPopup.h"

namespace app {

struct AppContext;
class Store;

// The settings a training reads when it starts; its end follows them even if they
// change meanwhile.
struct TrainingStartSettings {
    std::optional<std::string> notificationEnabled;
    std::optional<std::string> isStretch;
    std::optional<std::string> rememberMe;

    static TrainingStartSettings read(const Store& store);
};

// What the training screen hands over when a training is over.
struct FinishedTraining {
    long long done = 0;     // push-ups done
    long long target = 0;   // the day's planned total
    std::vector<int> sets;  // the set targets as trained
    int program = 0;
    int day = 0;
    int dayCount = 0;  // days of the program
    int level = 0;     // the day's level number
    int64_t startSeconds = 0;
    std::string startDate;  // "%b %d %Y"
    TrainingStartSettings settings;
};

// The end of a program training: the total, the achievements and the score, the
// outcome (completed or not) and what it moves on, the history row, the automatic
// backup, the end popup with the next reminder, and the way on to stretching or home.
// Owned by the training screen; its popups close before the screen is left.
class TrainingOutcome {
public:
    // Pushups done in one training that earn an achievement, highest first.
    static std::optional<int> countAchievement(long long done);
    // Hours until the next training: the stored interval while reminders are on (48
    // without one), else 48; one more day after day 3 or a completed last day.
    static int reminderDelay(bool remindersOn, std::optional<int> storedDelay, bool extraDay);
    static constexpr int finalProgram = 20;
    static constexpr int achievementProgram20 = 4, achievementNotCompleted = 13;
    static constexpr int percentFrom = 30, percentTo = 92;

    TrainingOutcome(AppContext& ctx, FinishedTraining training);

    // The last set was finished.
    void lastSetFinished();
    // The user gave up after at least one finished set: not completed, and no count achievement.
    void endedByQuestion();

    // For tests: the percentage shown is drawn from this generator.
    void seed(unsigned value) { random_.seed(value); }

private:
    bool completed() const { return training_.done >= training_.target; }
    bool lastDay() const { return training_.day >= training_.dayCount; }
    void completedEnding();
    void notCompletedEnding();
    int delay(bool extraDay);
    std::string next() const;
    // The writes made before the popup shows; again on a button press if they were refused.
    bool writeBefore();
    bool recordCompleted(bool advanceDay);
    void readTotal();
    void submitScoreAndBackup();
    void sendAutomaticBackup();
    void route();
    void show(std::string message, bool final, std::vector<std::string> labels, int delayHours,
              TrainingEndListener listener);

    AppContext& ctx_;
    FinishedTraining training_;
    // The all-time total with this training's push-ups; nothing while the stored total
    // could not be read (it is read again before anything is written).
    std::optional<int64_t> total_;
    bool beforeWritten_ = false;
    bool recorded_ = false;
    std::mt19937 random_{std::random_device{}()};
    TrainingEndPopup endPopup_;
    StretchPopup stretchPopup_;
};

}  // namespace app
