#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/data/storeTypes.h"
#include "platform/Http.h"

namespace app {

struct AppContext;
class Store;

// The client of the backup server: the backup and restore requests, their
// answers, and a restore applied to the store. Requests run on a worker of the
// platform's HTTP service; answers come back through the runtime's main queue
// and are handled here, by this app-wide service, so a request outlives the
// screen that sent it and its failure popup may show on a later screen.
class CloudService {
public:
    struct Account {
        std::string login;
        std::string password;
    };
    // The five progress values of `statistic`, as stored.
    struct Progress {
        std::string currentProgram, currentDay, total, level, programChange;
        bool operator==(const Progress&) const = default;
    };
    // Run after a successful backup while its owner (a screen's view) lives;
    // an answer that comes after the owner has gone drops it. Every action has an owner.
    struct SuccessAction {
        std::function<void()> run;
        std::weak_ptr<void> owner;
    };

    static constexpr std::string_view backupPath = "backup_test";
    static constexpr std::string_view restorePath = "restore_test";
    // Where the account password is kept in the platform's protected storage.
    static constexpr std::string_view passwordCredential = "accountPassword";

    explicit CloudService(AppContext& ctx);
    ~CloudService();

    // Returns at once; the answer is handled later.
    // Nothing is sent when the history could not be read.
    void backup(const Account& account, const Progress& progress, const History& history,
                std::optional<SuccessAction> onSuccess = std::nullopt);
    // Returns at once; a successful answer replaces the local progress and history.
    void restore(const Account& account);
    // The backup sent after a training: only while the user is signed in with a
    // stored login and password; the progress and history as they are stored now.
    void backupIfSignedIn();

    // The account password from protected storage; a `Password` row left in
    // `settings` by an earlier installation is moved there first.
    std::optional<std::string> storedPassword();
    // Nothing when a value could not be read.
    std::optional<Progress> readProgress() const;
    // The texts as stored (a missing one empty); nothing when a value could not be read.
    static std::optional<Progress> readStoredProgress(const Store& store);
    // The progress and the history replace the stored ones together, in one
    // transaction: a crash leaves the old state or the new. False when refused.
    static bool replaceProgress(Store& store, const Progress& progress, const History& history);
    // Requests sent whose answers have not been handled yet.
    size_t inFlight() const { return inFlight_; }

    // The compact JSON text of the five lists.
    static std::string historyText(const History& history);
    // None unless the text is an array of five equally long arrays of strings;
    // then `problem`, when given, says what is wrong and where.
    static std::optional<History> parseHistoryText(std::string_view text, std::string* problem = nullptr);
    // application/x-www-form-urlencoded: blanks as "+", everything but letters, digits and "*-._" as %XX.
    static std::string formEncode(std::string_view value);

private:
    enum class Request { backup, restore };
    void send(Request kind, std::string body, std::optional<SuccessAction> onSuccess);
    void handle(Request kind, const platform::HttpResponse& response, const std::optional<SuccessAction>& onSuccess);
    void showFailure(const nlohmann::json& answer);
    void applyRestore(const nlohmann::json& answer);

    AppContext& ctx_;
    size_t inFlight_ = 0;
    // Answers still on their way when this service goes find it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app
