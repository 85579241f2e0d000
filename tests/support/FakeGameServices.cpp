/*
 * Logs calls and routes each reply through answer(), which runs it on the spot or queues it for
 * pump() or deliverHeld(). The outcome and the sign-in state are read inside the reply, so a test
 * can change them between the request and its delivery.
 */
#include "support/FakeGameServices.h"

namespace fakes {

void FakeGameServices::answer(std::function<void()> reply) {
    if (answers == Answers::immediately)
        reply();
    else
        queued_.push_back(std::move(reply));
}

void FakeGameServices::init(std::function<void(bool ok)> done) {
    ++initCalls;
    answer([this, done = std::move(done)] {
        if (done) done(ok());
    });
}

void FakeGameServices::signIn(std::function<void(bool ok)> done) {
    ++signInCalls;
    answer([this, done = std::move(done)] {
        signedIn_ = ok();
        if (done) done(signedIn_);
    });
}

void FakeGameServices::signOut() {
    ++signOutCalls;
    signedIn_ = false;
}

void FakeGameServices::showAchievements() {
    shown.push_back(platform::GameScreen::achievements);
}

void FakeGameServices::showLeaderboard(const std::string& leaderboardId) {
    shown.push_back(platform::GameScreen::leaderboard);
    lastLeaderboardShown = leaderboardId;
}

void FakeGameServices::loadPlayer(std::function<void(bool ok, std::vector<platform::Player>)> done) {
    ++loadPlayerCalls;
    answer([this, done = std::move(done)] {
        if (!done) return;
        // A successful outcome is not enough here: unless a sign-in has been delivered first, the
        // reply is false with an empty list.
        if (ok() && signedIn_)
            done(true, {player});
        else
            done(false, {});
    });
}

void FakeGameServices::pump() {
    if (answers != Answers::held) deliverHeld();
}

void FakeGameServices::deliverHeld() {
    // The queue is emptied before the loop, so a request made from inside a reply waits for the
    // next delivery instead of changing the vector being walked.
    auto due = std::move(queued_);
    queued_.clear();
    for (auto& reply : due) reply();
}

}  // namespace fakes
