/*
 * Puts the user's stored answer between the app and the platform's game services. At start the
 * settings row is read again: no answer leads to the question, a yes to sign-in, and a no to
 * neither. askEnabling() stores the reply, updates gameserv_ and signs in on a yes. Several
 * requests made while disabled bring up the question instead, and are not resumed after a yes.
 */
#include "app/utils/gameService.h"

#include <cstdlib>

#include "app/AppContext.h"
#include "app/config.h"
#include "app/data/settings.h"
#include "app/data/store.h"
#include "app/utils/askingPopup.h"

namespace app {

GameService::GameService(AppContext& ctx) : ctx_(ctx) { gameserv_ = ctx_.store.find(settings::gameserv); }

void GameService::onApplicationStart() {
    const auto found = ctx_.store.lookup(settings::gameserv);
    gameserv_ = found.value;
    // An answer that could not be read is not asked for again over the stored one.
    if (found.failed) return;
    // Two tests for three states: the first asks whether there is an answer, the second what it
    // is.
    if (!gameserv_)
        askEnabling(true);
    else if (*gameserv_)
        signIn();
}

void GameService::prepareStartQuestion() {
    if (gameserv_) return;
    // The builder runs later, so it must check the life token before it touches any member.
    ctx_.runtime.prepareAfterFrame([this, alive = std::weak_ptr<int>(life_)]() -> std::unique_ptr<engine::DisplayObject> {
        if (alive.expired()) return nullptr;
        Question q = enablingQuestion();
        return ctx_.askPopup->buildApart(std::move(q.text), std::move(q.labels));
    });
}

// Shared by the preparation and the real question, so both use the same text and labels. The order
// matters: askEnabling() reads the second label as yes.
GameService::Question GameService::enablingQuestion() const {
    return {ctx_.str("enable_gs"), {ctx_.str("no"), ctx_.str("yes")}};
}

void GameService::askEnabling(bool atStart) {
    Question q = enablingQuestion();
    ctx_.askPopup->show(std::move(q.text), std::move(q.labels),
                        [this, atStart](const PopupAnswer& answer) {
                            // The index counts from 1, so "no" is 1 and "yes" is 2; anything but 2
                            // is stored as a refusal.
                            const bool value = answer.index == 2;
                            // At start the row is created; later answers change it (and
                            // change nothing when it was never created).
                            if (atStart)
                                ctx_.store.insert(settings::gameserv, value);
                            else
                                ctx_.store.update(settings::gameserv, value);
                            gameserv_ = value;
                            if (value) signIn();
                        });
}

void GameService::signIn() {
    platform::GameServices& gs = *ctx_.platform.gameServices;
    // Sign-in is requested from within the answer to a successful init, never beside it. Each
    // answer has its own guard, as the gateway may go between the two.
    gs.init(whileAlive([this, &gs](bool ok) {
        if (!ok) {
            ctx_.log.line("game services: initialisation failed");
            return;
        }
        gs.signIn(whileAlive([this](bool signedIn) {
            if (!signedIn) ctx_.log.line("game services: sign-in failed");
        }));
    }));
}

void GameService::unlockAchievement(const std::string& achievementId) {
    if (!enabled()) return;
    ctx_.platform.gameServices->unlockAchievement(achievementId);
}

void GameService::AddBoard(const std::string& score, const std::optional<std::string>&) {
    if (!enabled()) return;
    char* end = nullptr;
    // Reads a leading number: "120" and "120 reps" both give 120, while "abc" leaves end at the
    // start and is only logged.
    const long long value = std::strtoll(score.c_str(), &end, 10);
    if (score.empty() || end == score.c_str()) {
        ctx_.log.line("game services: score is not a number: " + score);
        return;
    }
    ctx_.platform.gameServices->submitScore(ctx_.config.leaderboardId(), value);
}

bool GameService::showLeaderboards() {
    if (!enabled()) {
        askEnabling(false);
        return false;
    }
    ctx_.platform.gameServices->showLeaderboard(ctx_.config.leaderboardId());
    return true;
}

bool GameService::showAchievements() {
    // The achievements screen opens whatever the user answered.
    ctx_.platform.gameServices->showAchievements();
    return true;
}

void GameService::loadPlayer(std::function<void(const std::vector<platform::Player>&)> listener) {
    if (!enabled()) {
        askEnabling(false);
        return;
    }
    // The listener is copied into the answer because that may come after this call returns. On
    // failure it is not called at all.
    ctx_.platform.gameServices->loadPlayer(
        whileAlive([this, listener](bool ok, std::vector<platform::Player> players) {
            if (!ok) {
                ctx_.log.line("game services: loading the player failed");
                return;
            }
            if (listener) listener(players);
        }));
}

void GameService::loadPlayer(const engine::DisplayObject& owner,
                             std::function<void(const std::vector<platform::Player>&)> listener) {
    // Captures the owner's life token under the owner's name, so the object itself is never
    // touched later. The gateway's own guard still applies in the overload called here.
    loadPlayer([owner = owner.lifeToken(), listener = std::move(listener)](const std::vector<platform::Player>& players) {
        if (!owner.expired() && listener) listener(players);
    });
}

void GameService::logOut() {
    if (!enabled()) {
        askEnabling(false);
        return;
    }
    ctx_.platform.gameServices->signOut();
}

void GameService::ask() { askEnabling(false); }

}  // namespace app
