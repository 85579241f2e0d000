/*
 * Sends the user's progress and training history to the backup server and writes a restored copy
 * back to the store. Both requests are form bodies that pass through send(), a platform worker and
 * the main queue to handle(), which logs a failure, shows a popup or goes on to the follow-up. The
 * count of open requests rises in send() and falls in handle(). Progress values travel as stored
 * text in both directions, and the history travels as one JSON string of five parallel lists whose
 * order must be the same on writing and reading.
 */
#include "app/utils/cloudservice.h"

#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "app/data/constants.h"
#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"
#include "engine/thread/MainQueue.h"

namespace app {

namespace {

// Time limits of our choosing: a backup of a long history is a few hundred kB.
constexpr std::chrono::milliseconds connectLimit{10'000};
// Covers the whole request, connecting included. handle() divides both limits by 1000 for its log
// line, so keep them whole seconds.
constexpr std::chrono::milliseconds totalLimit{30'000};

std::string_view pathOf(bool backup) { return backup ? CloudService::backupPath : CloudService::restorePath; }

// The key appended to `error_msg` for a failure answer; empty for a code outside the table.
std::string failureKey(const nlohmann::json& answer) {
    // A non-null "validation" wins over "message", even when the message holds a known code.
    if (const auto v = answer.find("validation"); v != answer.end() && !v->is_null()) return "error_validate";
    const auto m = answer.find("message");
    // The type check must come first, because get_ref throws when the value is not a string.
    if (m == answer.end() || !m->is_string()) return {};
    const auto& code = m->get_ref<const std::string&>();
    for (const char* known : {"user_not_found", "statistic_update_failed", "statistic_create_failed", "invalid_params",
                              "statistic_not_found"})
        if (code == known) return code;
    // With an empty key the popup shows the `error_msg` text alone.
    return {};
}

// A progress value of the answer as text: a string as it is, a whole number in decimal.
std::optional<std::string> asText(const nlohmann::json& v) {
    // The string "12" and the number 12 both give "12". A value such as 1.5, true or null gives
    // nothing, and applyRestore() then refuses the whole answer.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return v.dump();
    return std::nullopt;
}

}  // namespace

CloudService::CloudService(AppContext& ctx) : ctx_(ctx) {}

CloudService::~CloudService() { *alive_ = false; }

std::string CloudService::formEncode(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() + value.size() / 2);
    // The bytes are read as unsigned, so one above 127 still gives a table index from 0 to 15
    // below. UTF-8 text is escaped byte by byte: C3 A9 becomes "%C3%A9".
    for (const unsigned char c : value) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
            c == '.' || c == '_') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // The high four bits come first: "&" is 0x26, so 2 and then 6 give "%26".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string CloudService::historyText(const History& history) {
    // parseHistoryText() finds the lists by position, so this order must match the one there. An
    // empty history gives "[[],[],[],[],[]]".
    nlohmann::json lists = nlohmann::json::array(
        {history.dates, history.values, history.programs, history.days, history.results});
    // Indent -1 keeps the text on one line. Bytes that are not valid UTF-8 are replaced, since the
    // default handler would throw on them.
    return lists.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<History> CloudService::parseHistoryText(std::string_view text, std::string* problem) {
    auto refuse = [problem](std::string what) -> std::optional<History> {
        if (problem) *problem = std::move(what);
        return std::nullopt;
    };
    // With exceptions off, malformed text gives a discarded value. That value is not an array, so
    // the next check refuses it.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array() || doc.size() != 5) return refuse("not an array of five lists");
    for (size_t l = 0; l < doc.size(); ++l) {
        const auto& list = doc[l];
        const std::string where = "list " + std::to_string(l + 1);
        // The first list is compared with itself, so here it only has to be an array. Lengths of
        // 3, 3, 2, 3 and 3 are refused with "list 3: not a list as long as the first (3)".
        if (!list.is_array() || list.size() != doc[0].size())
            return refuse(where + ": not a list as long as the first (" + std::to_string(doc[0].size()) + ")");
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i].is_string())
                return refuse(where + ", row " + std::to_string(i + 1) + ": " + list[i].dump() + " is not a string");
    }
    // Each element is known to be a string by now, so the conversions below cannot fail on a type.
    History h;
    doc[0].get_to(h.dates);
    doc[1].get_to(h.values);
    doc[2].get_to(h.programs);
    doc[3].get_to(h.days);
    doc[4].get_to(h.results);
    return h;
}

void CloudService::backup(const Account& account, const Progress& progress, const History& history,
                          std::optional<SuccessAction> onSuccess) {
    // The account keeps the last backup: one made from a failed read would replace it with blanks.
    if (history.failed) {
        ctx_.log.line("cloudservice: the progress could not be read; no backup is sent");
        return;
    }
    std::string body;
    // Puts "&" before each field but the first. Only the value is encoded; the names are literals
    // that need no escaping.
    auto field = [&body](std::string_view name, std::string_view value) {
        if (!body.empty()) body += '&';
        body.append(name).append("=").append(formEncode(value));
    };
    field("app_id", std::to_string(Constants::APP_ID));
    field("login", account.login);
    field("password", account.password);
    field("current_program", progress.currentProgram);
    field("current_day", progress.currentDay);
    field("total", progress.total);
    field("level", progress.level);
    field("change_program", progress.programChange);
    // The history is encoded twice: first as JSON text, then as a form value, so its quotes go out
    // as "%22".
    field("history", historyText(history));
    send(Request::backup, std::move(body), std::move(onSuccess));
}

void CloudService::restore(const Account& account) {
    std::string body = "app_id=" + formEncode(std::to_string(Constants::APP_ID)) + "&login=" + formEncode(account.login) +
                       "&password=" + formEncode(account.password);
    // A restore carries no success action, because applyRestore() brings its own popup and scene
    // change.
    send(Request::restore, std::move(body), std::nullopt);
}

void CloudService::send(Request kind, std::string body, std::optional<SuccessAction> onSuccess) {
    const bool isBackup = kind == Request::backup;
    // Leaves before the request is counted, so inFlight_ does not stay raised for something that
    // was never sent.
    if (!ctx_.platform.http) {
        ctx_.log.line("cloudservice: no HTTP client; " + std::string(pathOf(isBackup)) + " not sent");
        return;
    }
    platform::HttpRequest request;
    request.url = ctx_.config.backupServer() + std::string(pathOf(isBackup));
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept-Language", "en-US"}};
    request.body = std::move(body);
    request.connectTimeout = connectLimit;
    request.totalTimeout = totalLimit;
    // Counted before the post, so the matching decrement in handle() cannot come first and wrap
    // the unsigned count below zero.
    ++inFlight_;
    // The worker hands the answer to the interface thread; it is handled there only while this service lives.
    std::weak_ptr<engine::MainQueue> queue = ctx_.runtime.mainQueue();
    // Runs where the HTTP service calls it, so it touches no member of this service and only
    // passes the response on. The queue is held weakly: once it is gone, the answer is dropped.
    ctx_.platform.http->post(std::move(request), [this, kind, queue, alive = std::weak_ptr<bool>(alive_),
                                                  onSuccess = std::move(onSuccess)](platform::HttpResponse response) {
        if (auto q = queue.lock())
            q->post([this, kind, alive, onSuccess, response = std::move(response)] {
                // The weak pointer expires together with alive_, so an answer queued before the
                // service went is dropped without using `this`.
                if (alive.lock()) handle(kind, response, onSuccess);
            });
    });
}

void CloudService::handle(Request kind, const platform::HttpResponse& response,
                          const std::optional<SuccessAction>& onSuccess) {
    // Lowered before the first return, so a failed answer counts as handled too. A success action
    // that asks inFlight() no longer sees its own request.
    --inFlight_;
    const std::string path(pathOf(kind == Request::backup));
    using Outcome = platform::HttpResponse::Outcome;
    if (response.outcome == Outcome::timedOut) {
        ctx_.log.line("cloudservice: " + path + " hit its time limit (" + std::to_string(connectLimit.count() / 1000) +
                      " s to connect, " + std::to_string(totalLimit.count() / 1000) + " s in all): " + response.error);
        return;
    }
    // Transport failures like this one and the time limit above are only logged. The popup is kept
    // for a failure that the server itself reports.
    if (response.outcome != Outcome::answered) {
        ctx_.log.line("cloudservice: " + path + " got no answer: " + response.error);
        return;
    }
    const auto answer = nlohmann::json::parse(response.body, nullptr, false);
    // Also catches a body that is not JSON, since the discarded value is not an object. The HTTP
    // status only goes to the log; the body decides between success and failure.
    if (!answer.is_object()) {
        ctx_.log.line("cloudservice: " + path + " answer is not a JSON object (HTTP " + std::to_string(response.status) +
                      ")");
        return;
    }
    // The failure mark is the string "true". The type is tested before the comparison, and an
    // answer without "error" goes on as a success.
    if (const auto e = answer.find("error"); e != answer.end() && e->is_string() && *e == "true") {
        ctx_.log.line("cloudservice: " + path + " failed: " + answer.value("message", std::string("(no message)")));
        showFailure(answer);
        return;
    }
    if (kind == Request::restore) {
        applyRestore(answer);
        return;
    }
    ctx_.log.line("cloudservice: backup_test done");
    // Both the optional and the function in it may be empty. In either case the backup ends with
    // the log line.
    if (!onSuccess || !onSuccess->run) return;
    if (onSuccess->owner.expired()) {
        ctx_.log.line("cloudservice: backup answered after its screen closed; its follow-up is dropped");
        return;
    }
    onSuccess->run();
}

void CloudService::showFailure(const nlohmann::json& answer) {
    const std::string key = failureKey(answer);
    // The general text comes first and the specific reason, if there is one, is joined to it
    // directly.
    ctx_.askPopup->show(ctx_.str("error_msg") + (key.empty() ? std::string() : ctx_.str(key)), {ctx_.str("ok")});
}

void CloudService::applyRestore(const nlohmann::json& answer) {
    // Everything is decoded before anything is written: a partial answer changes nothing.
    const auto data = answer.find("data");
    std::optional<Progress> progress;
    std::optional<History> history;
    if (data != answer.end() && data->is_object()) {
        // A missing field and one that asText() cannot turn into text give the same empty result.
        auto text = [&](const char* name) -> std::optional<std::string> {
            const auto v = data->find(name);
            return v == data->end() ? std::nullopt : asText(*v);
        };
        const auto program = text("current_program"), day = text("current_day"), level = text("level"),
                   total = text("total"), change = text("change_program");
        // Progress is filled by position, and its total stands before its level. Swapping the two
        // would compile and exchange the values.
        if (program && day && level && total && change) progress = Progress{*program, *day, *total, *level, *change};
        // The history arrives as a string that holds JSON, the form historyText() produces, and
        // not as a nested array.
        if (const auto h = data->find("history"); h != data->end() && h->is_string())
            history = parseHistoryText(h->get_ref<const std::string&>());
    }
    if (!progress || !history) {
        ctx_.log.line("cloudservice: restore_test answer cannot be decoded; nothing changed");
        return;
    }
    // From here the local progress and history are replaced as a whole; nothing is merged.
    const bool written = replaceProgress(ctx_.store, *progress, *history);
    if (!written) return;  // the store has told the user
    ctx_.log.line("cloudservice: restore_test applied, " + std::to_string(history->dates.size()) + " history rows");
    // The listener captures the context and not this service, because it runs later, when the user
    // answers.
    AppContext& ctx = ctx_;
    ctx_.askPopup->show(ctx_.str("restore_success"), {ctx_.str("ok")}, [&ctx](const PopupAnswer&) {
        ctx.gotoScene(HomeScene::name, engine::SceneEffect::slideRight, 300);
    });
}

std::optional<CloudService::Progress> CloudService::readProgress() const { return readStoredProgress(ctx_.store); }

std::optional<CloudService::Progress> CloudService::readStoredProgress(const Store& store) {
    // The texts as stored: the backup carries them unchanged.
    bool failed = false;
    // A missing row counts as an empty text, not as a failure. The flag gathers the result of all
    // five reads, so one failed read discards the whole set.
    auto text = [&](const auto& value) {
        const Store::Row row = store.readRow(value.table, value.key);
        failed |= row.failed;
        return row.text.value_or("");
    };
    // The order follows the fields of Progress: program, day, total, level, change.
    Progress p{text(statistic::currentProgram), text(statistic::currentDay), text(statistic::total),
               text(statistic::currentLevel), text(statistic::programChange)};
    if (failed) return std::nullopt;
    return p;
}

bool CloudService::replaceProgress(Store& store, const Progress& progress, const History& history) {
    return store.transaction([&](Batch& batch) {
        // As text, exactly as received.
        batch.set(Table::statistic, statistic::currentProgram.key, progress.currentProgram);
        batch.set(Table::statistic, statistic::currentDay.key, progress.currentDay);
        batch.set(Table::statistic, statistic::currentLevel.key, progress.level);
        batch.set(Table::statistic, statistic::total.key, progress.total);
        batch.set(Table::statistic, statistic::programChange.key, progress.programChange);
        // The old rows must go before the new ones are appended, or the delete would take the
        // restored rows with it.
        batch.deleteHistory();
        // The length of dates governs all five lists, so a caller must pass lists of equal length.
        // parseHistoryText() guarantees this for a restore.
        for (size_t i = 0; i < history.dates.size(); ++i)
            batch.appendHistory(
                {history.dates[i], history.values[i], history.programs[i], history.days[i], history.results[i]});
    });
}

std::optional<std::string> CloudService::storedPassword() {
    auto* credentials = ctx_.platform.credentials.get();
    // Without protected storage a password row in settings is left where it is.
    if (!credentials) return std::nullopt;
    if (auto legacy = ctx_.store.find(settings::Password)) {
        // An earlier installation kept the password in the open; it moves to protected storage.
        if (credentials->save(passwordCredential, *legacy) &&
            ctx_.store.transaction([](Batch& b) { b.remove(Table::settings, settings::Password.key); }))
            ctx_.log.line("account: the password kept in settings was moved to protected storage");
    }
    return credentials->load(passwordCredential);
}

// Checks the cheap conditions first and leaves quietly when the user is not signed in. Only
// unreadable progress is logged, because that backup was due.
void CloudService::backupIfSignedIn() {
    if (!ctx_.store.get(settings::RememberMe)) return;
    const auto login = ctx_.store.find(settings::Email);
    if (!login || login->empty()) return;
    const auto password = storedPassword();
    if (!password || password->empty()) return;
    const auto progress = readProgress();
    if (!progress) {
        ctx_.log.line("cloudservice: the progress could not be read; no backup is sent");
        return;
    }
    // A history that failed to load is caught in backup(). No success action is passed, so nothing
    // follows on the screen.
    backup({*login, *password}, *progress, ctx_.store.readHistory());
}

}  // namespace app
