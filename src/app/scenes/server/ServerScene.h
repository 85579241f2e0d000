#pragma once
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppScene.h"
#include "app/data/storeTypes.h"
#include "app/scenes/server/AccountRunState.h"
#include "app/utils/cloudservice.h"
#include "platform/GameServices.h"

namespace app {

// The account on the backup server, tied to the game-services player: sign in and
// out, back up and restore by hand, and the user's progress in a status panel.
class ServerScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.server";

    ServerScene(AppContext& ctx, AccountRunState& run) : AppScene(ctx), run_(run) {}
    void create(const nlohmann::json& params) override;

private:
    void buildSignedIn(float top);
    void buildSignedOut(float top);
    void buildCloud(float top);
    void buildStatus();

    void signIn();
    void playersLoaded(const std::vector<platform::Player>& players);
    // RememberMe, login and name in one write, and the account password into protected storage.
    void markSignedIn(const std::string& login, const std::string& userName);
    void signOut();
    void askBackup();
    void askRestore();
    // Asks with `ok` and `no`; the answer reaches this screen only while it is shown.
    void ask(const std::string& text, std::function<void(int index)> onAnswer);
    bool tellToSignIn();
    std::optional<std::string> accountPassword();
    // Builds the screen afresh for the state just stored.
    void showAgain();

    AccountRunState& run_;
    std::string login_, userName_;
    bool signedIn_ = false;
    std::optional<CloudService::Progress> progress_;  // nothing when it could not be read
    History history_;
};

}  // namespace app
