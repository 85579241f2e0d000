/*
 * Decides whether a training was completed, stores the result and leads the user on. Each ending
 * first tries the early writes, then shows the popup; the button's listener retries what was
 * refused, and only then does the scene change. The flags beforeWritten_ and recorded_ keep a
 * retry from storing anything twice. A completed training gets its history row on the button
 * press, a not-completed one already before the popup.
 */
#include "app/scenes/training/TrainingOutcome.h"

#include "app/utils/cloudservice.h"

#include "app/AppContext.h"
#include "app/data/constants.h"
#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/LevelChooserScene.h"
#include "app/scenes/StretchUpScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/countWords.h"
#include "app/utils/gameService.h"

namespace app {

using namespace engine;

namespace {

constexpr int kDefaultDelay = 48, kExtraDay = 24, kDayWithRest = 3;

}  // namespace

TrainingStartSettings TrainingStartSettings::read(const Store& store) {
    // As stored: each reader tells "true" from other texts and from a missing row itself.
    auto raw = [&store](const FlagValue& value) { return store.read(value.table, value.key); };
    // A missing row stays nullopt instead of becoming a default, because route treats "never
    // chosen" differently from "off". The order must match the struct's fields.
    return {raw(settings::notificationEnabled), raw(settings::is_stretch), raw(settings::RememberMe)};
}

// Returns at the first threshold reached, so the order must stay descending: 120 push-ups give 2,
// and 9 give nothing.
std::optional<int> TrainingOutcome::countAchievement(long long done) {
    if (done >= 200) return 11;
    if (done >= 100) return 2;
    if (done >= 50) return 10;
    if (done >= 20) return 15;
    if (done >= 10) return 14;
    return std::nullopt;
}

// With reminders on, a stored 24 and an extra day give 24 + 24 = 48; with reminders off the stored
// value is ignored and the same day gives 48 + 24 = 72.
int TrainingOutcome::reminderDelay(bool remindersOn, std::optional<int> storedDelay, bool extraDay) {
    const int delay = remindersOn ? storedDelay.value_or(kDefaultDelay) : kDefaultDelay;
    return delay + (extraDay ? kExtraDay : 0);
}

TrainingOutcome::TrainingOutcome(AppContext& ctx, FinishedTraining training)
    : ctx_(ctx), training_(std::move(training)), endPopup_(ctx), stretchPopup_(ctx) {}

void TrainingOutcome::readTotal() {
    // The sum already contains this training. Reading again after the total was written would add
    // the push-ups twice, so writeBefore reads only while total_ is empty.
    if (const auto stored = ctx_.store.known(statistic::total)) total_ = *stored + training_.done;
}

void TrainingOutcome::lastSetFinished() {
    readTotal();
    if (auto achievement = countAchievement(training_.done))
        ctx_.gService->unlockAchievement(ctx_.constants->achievement(*achievement));
    completed() ? completedEnding() : notCompletedEnding();
}

void TrainingOutcome::endedByQuestion() {
    readTotal();
    notCompletedEnding();
}

int TrainingOutcome::delay(bool extraDay) {
    const bool on = training_.settings.notificationEnabled == "true";
    // Only while reminders are on is the stored interval read (and a missing one stored as 48).
    std::optional<int> stored;
    if (on) stored = static_cast<int>(ctx_.store.getOrInsert(settings::notificationDelay));
    return reminderDelay(on, stored, extraDay);
}

std::string TrainingOutcome::next() const { return ctx_.str("next_workout") + ": "; }

// May be called repeatedly: once the transaction has succeeded it returns true without writing
// again. False means nothing is on record yet and the caller must not move on.
bool TrainingOutcome::writeBefore() {
    if (beforeWritten_) return true;
    // The push-ups are never added to a guessed total.
    if (!total_) readTotal();
    if (!total_) return false;
    const bool completedDay = completed();
    beforeWritten_ = ctx_.store.transaction([&](Batch& batch) {
        batch.set(statistic::total, *total_);
        if (completedDay) {
            batch.set(statistic::currentLevel, training_.level);
            // After the last day the stored day goes back to 1 and the program change is flagged,
            // so no caller may advance the day afterwards.
            if (lastDay()) {
                batch.set(statistic::programChange, true);
                batch.set(statistic::currentDay, 1);
            }
        } else {
            // The closing "0" marks a not-completed training; recordCompleted writes "1" in the
            // same place.
            batch.appendHistory({training_.startDate, std::to_string(training_.done),
                                 "program" + std::to_string(training_.program), std::to_string(training_.day), "0"});
        }
    });
    // A not-completed training is on record now: its score and backup go at once.
    if (beforeWritten_ && !completedDay) submitScoreAndBackup();
    return beforeWritten_;
}

void TrainingOutcome::completedEnding() {
    // The result can be ignored here, since recordCompleted calls it again on the button press.
    writeBefore();
    if (lastDay()) {
        const int hours = delay(true);
        // Passes false because writeBefore has just set the day to 1; advancing would overwrite
        // that with the day after the last one.
        auto onOk = [this](const PopupAnswer&) { return recordCompleted(false); };
        if (training_.program < finalProgram) {
            show(ctx_.str("completeProgram") + next(), false, {ctx_.str("ok")}, hours, onOk);
        } else {
            ctx_.gService->unlockAchievement(ctx_.constants->achievement(achievementProgram20));
            show(ctx_.str("completeGame"), true, {ctx_.str("ok")}, hours, onOk);
        }
        return;
    }
    const int hours = delay(training_.day == kDayWithRest);
    // Both ends are included, so the percentage shown lies from 30 to 92.
    const int percent = std::uniform_int_distribution<int>(percentFrom, percentTo)(random_);
    const std::string message = ctx_.str("completeTrain") + "\n" + ctx_.str("you_did") +
                                withPushups(*ctx_.localize, training_.done) + "\n" + ctx_.str("its_better") +
                                std::to_string(percent) + ctx_.str("percent_users") + "\n" + next();
    // Answers count from 1, so 2 is "ok" and advances the day. "repeatAgain" leaves the stored day
    // alone, and the same day comes up next time.
    show(message, false, {ctx_.str("repeatAgain"), ctx_.str("ok")}, hours,
         [this](const PopupAnswer& answer) { return recordCompleted(answer.index == 2); });
}

// Returns true only when everything is stored and the way on has been taken; a refused write
// returns false before route, so another press can try again.
bool TrainingOutcome::recordCompleted(bool advanceDay) {
    if (!writeBefore()) return false;
    // A second press after a successful write goes straight to route, without another history row,
    // score or backup.
    if (!recorded_) {
        recorded_ = ctx_.store.transaction([&](Batch& batch) {
            if (advanceDay) batch.set(statistic::currentDay, training_.day + 1);
            batch.appendHistory({training_.startDate, std::to_string(training_.done),
                                 "program" + std::to_string(training_.program), std::to_string(training_.day), "1"});
        });
        if (!recorded_) return false;
        submitScoreAndBackup();
    }
    route();
    return true;
}

void TrainingOutcome::notCompletedEnding() {
    const int hours = delay(training_.day == kDayWithRest);
    // Here too a refusal is made up for in the listener below, which does not leave until the
    // write has succeeded.
    writeBefore();
    ctx_.gService->unlockAchievement(ctx_.constants->achievement(achievementNotCompleted));
    const std::string message = ctx_.str("notCompleteTraining") + "\n" + ctx_.str("you_did") +
                                withPushups(*ctx_.localize, training_.done) + "\n" +
                                ctx_.str("repeatNextTrain") + "\n" + next();
    show(message, false, {ctx_.str("repeatAgain"), ctx_.str("changeProgram")}, hours,
         [this](const PopupAnswer& answer) {
             if (!writeBefore()) return false;
             // The second button, "changeProgram", opens the level chooser; the first follows the
             // stretching setting. Neither changes the stored day.
             if (answer.index == 2)
                 ctx_.gotoScene(LevelChooserScene::name);
             else
                 route();
             return true;
         });
}

void TrainingOutcome::submitScoreAndBackup() {
    // total_ is the sum that was written, so the score agrees with the store. Both callers run
    // this after a successful transaction, which lets the backup include the new rows.
    if (total_) ctx_.gService->AddBoard(std::to_string(*total_));
    sendAutomaticBackup();
}

void TrainingOutcome::sendAutomaticBackup() {
    // The one place the automatic backup is sent from: only for a user who was signed
    // in when the training started (the client checks the login and password).
    if (training_.settings.rememberMe != "true") return;
    ctx_.cloud->backupIfSignedIn();
}

void TrainingOutcome::route() {
    const auto& stretch = training_.settings.isStretch;
    // Three cases: "true" goes to stretching, any other stored text goes home, and a missing row
    // asks the user.
    if (stretch == "true") {
        ctx_.gotoScene(StretchUpScene::name, SceneEffect::slideLeft, 300);
    } else if (stretch) {
        ctx_.gotoScene(HomeScene::name, SceneEffect::slideRight, 300);
    } else {
        // The listener captures the context rather than this, so it uses nothing of the outcome
        // object.
        stretchPopup_.show(ctx_.str("stretchUpTitle"), {ctx_.str("no"), ctx_.str("ok")},
                           [&ctx = ctx_](const PopupAnswer& answer) {
                               if (answer.index == 2)
                                   ctx.gotoScene(StretchUpScene::name, SceneEffect::slideLeft, 300);
                               else
                                   ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300);
                           });
    }
}

void TrainingOutcome::show(std::string message, bool final, std::vector<std::string> labels, int delayHours,
                       TrainingEndListener listener) {
    endPopup_.show({.done = training_.done,
                    .message = std::move(message),
                    .delayHours = delayHours,
                    .notificationEnabled = training_.settings.notificationEnabled,
                    .startSeconds = training_.startSeconds,
                    .sets = training_.sets,
                    .final = final,
                    .labels = std::move(labels)},
                   std::move(listener));
}

}  // namespace app
