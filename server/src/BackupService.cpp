/*
 * Turns the form fields of a backup or restore request into a status and a JSON body. Both
 * requests first pass through one shared check of throttle, required fields, password, app id and
 * login, which yields the key of the account. A backup then checks its numbers and the history
 * before it saves the copy as a whole; a restore loads the copy and puts it in the answer. The
 * store is not touched until these checks have passed. Between requests only the throttle and the
 * store carry anything over, and both requests share them.
 */
#include "BackupService.h"

#include <algorithm>

namespace backup {

namespace {

// Counted in bytes, not characters: a login of two-byte UTF-8 letters reaches the limit at 128
// letters.
constexpr size_t longestLogin = 256;
constexpr size_t longestNumber = 18;  // fits a 64-bit count

// Null means the field was not sent, which callers treat differently from an empty value. The
// pointer is into `fields` and lives no longer than it. If a name was sent twice, one of its
// values is used, and multimap::find does not promise which.
const std::string* field(const BackupService::Fields& fields, const std::string& name) {
    const auto it = fields.find(name);
    return it == fields.end() ? nullptr : &it->second;
}

// Plain ASCII digits only: a sign, a blank or a decimal point is refused, while leading zeros
// pass, so "007" is accepted.
bool isWholeNumber(const std::string& text) {
    return !text.empty() && text.size() <= longestNumber &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Refuses control characters but lets bytes from 0x80 up through, so UTF-8 logins pass. The
// unsigned char matters: where char is signed those bytes would be negative, fall below 0x20 and
// be refused.
bool isPrintableLogin(const std::string& login) {
    return !login.empty() && login.size() <= longestLogin &&
           std::none_of(login.begin(), login.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Looks at every byte of the expected password whatever was sent, without an
// early exit, so the time taken says nothing about how much of it matched.
bool samePassword(const std::string& sent, const std::string& expected) {
    // Starts at 1 when the lengths differ, so a longer text that merely begins with the password
    // still fails. volatile keeps the compiler from ending the loop early.
    volatile unsigned char differ = sent.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < expected.size(); ++i) {
        const unsigned char s = i < sent.size() ? static_cast<unsigned char>(sent[i]) : 0;
        // Differences are gathered with OR, so one that has been found cannot be cancelled by a
        // later byte. Past the end of a shorter text, 0 stands in for the byte.
        differ = differ | (s ^ static_cast<unsigned char>(expected[i]));
    }
    // An empty expected password matches nothing, not even an empty one sent, so a server without
    // a password refuses everybody.
    return differ == 0 && !expected.empty();
}

// Used for a field that was sent but has a bad value; a missing field gets failure(400) instead.
// The body looks like {"error":"true","validation":{"app_id":"unknown app"}}.
BackupService::Answer rejected(const std::string& name, const std::string& why) {
    return {422, {{"error", "true"}, {"validation", {{name, why}}}}};
}

}  // namespace

// Filled by checkAccount only when it returns true; after a refusal the key still has its default
// values.
struct BackupService::Checked {
    AccountKey key;
};

// throttle_ is built from options_ and not from the parameter, which has been moved from by then.
// This needs options_ to be declared before throttle_ in the class.
BackupService::BackupService(AccountStore& store, ServerLog& log, Options options,
                             std::function<LoginThrottle::Clock::time_point()> now)
    : store_(store), log_(log), options_(std::move(options)), throttle_(options_.throttle, std::move(now)) {}

// BackupServer uses this too, for refusals made before the service is reached. The "error" value
// is the text "true", not a JSON boolean.
BackupService::Answer BackupService::failure(int status, const std::string& message) {
    return {status, {{"error", "true"}, {"message", message}}};
}

namespace {

// Checks the shape of a history text while reading it, keeping nothing of it: a
// body of many megabytes costs no more memory than its own text.
class HistoryShape : public nlohmann::json_sax<nlohmann::json> {
public:
    // Needed besides a successful parse: "[]" is valid JSON and trips none of the callbacks, but
    // leaves lists_ at 0.
    bool whole() const { return lists_ == 5 && depth_ == 0; }

    // depth_ is 0 outside, 1 in the outer array and 2 in one of its lists. A sixth list is refused
    // as it opens, and so is an array inside a list. cells_ starts again at 0 for each list.
    bool start_array(std::size_t) override {
        if (depth_ == 1 && lists_ == 5) return false;
        if (depth_ >= 2) return false;
        ++depth_;
        cells_ = 0;
        return true;
    }
    bool end_array() override {
        if (depth_ == 2) {
            // The first list sets the length for the rest: after ["a","b"], a second list ["c"]
            // has 1 cell against 2 and ends the parse. Five empty lists agree at length 0 and
            // pass.
            if (lists_ > 0 && cells_ != firstLength_) return false;
            if (lists_ == 0) firstLength_ = cells_;
            ++lists_;
        }
        --depth_;
        return true;
    }
    bool string(string_t&) override {
        if (depth_ != 2) return false;
        ++cells_;
        return true;
    }
    // Returning false from a callback stops the parser at once and makes sax_parse return false,
    // so values other than arrays and strings end the check where they stand.
    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool number_integer(number_integer_t) override { return false; }
    bool number_unsigned(number_unsigned_t) override { return false; }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return false; }
    bool key(string_t&) override { return false; }
    bool end_object() override { return false; }
    // Broken JSON becomes a plain false here, not an exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int depth_ = 0;
    int lists_ = 0;
    size_t cells_ = 0, firstLength_ = 0;
};

}  // namespace

bool BackupService::isHistoryText(const std::string& text) {
    HistoryShape shape;
    // sax_parse also refuses text that follows the closing bracket, so the history has to be the
    // whole of the field.
    return nlohmann::json::sax_parse(text, &shape) && shape.whole();
}

// The login goes through ServerLog::printable because refusals are logged before isPrintableLogin
// has looked at it.
void BackupService::logRequest(const char* path, const std::string& address, const std::string& login,
                               const std::string& outcome) {
    log_.line(std::string(path) + " from " + address + " login=" + ServerLog::printable(login) + ": " + outcome);
}

bool BackupService::checkAccount(const Fields& fields, const std::string& address, const char* path, Checked& out,
                                 Answer& answer) {
    const std::string* login = field(fields, "login");
    const std::string shownLogin = login ? *login : std::string("(none)");
    // Comes first, so a blocked address is turned away before its password is compared, even when
    // that password is right.
    if (!throttle_.allowed(address)) {
        answer = failure(429, "too_many_attempts");
        logRequest(path, address, shownLogin, "refused, too many failed attempts");
        return false;
    }
    const std::string* appId = field(fields, "app_id");
    const std::string* password = field(fields, "password");
    if (!appId || !login || !password) {
        answer = failure(400, "invalid_params");
        logRequest(path, address, shownLogin, "invalid_params (a field is missing)");
        return false;
    }
    if (!samePassword(*password, options_.password)) {
        // Of the refusals in this function only a wrong password counts against the address;
        // missing fields and failed validation do not.
        throttle_.failed(address);
        answer = failure(401, "invalid_params");
        logRequest(path, address, shownLogin, "wrong password");
        return false;
    }
    if (!isWholeNumber(*appId) || !options_.appIds.contains(std::stoi(*appId))) {
        answer = rejected("app_id", "unknown app");
        logRequest(path, address, shownLogin, "validation (app_id)");
        return false;
    }
    if (!isPrintableLogin(*login)) {
        answer = rejected("login", "empty, too long or not printable");
        logRequest(path, address, shownLogin, "validation (login)");
        return false;
    }
    out.key = {std::stoi(*appId), *login};
    return true;
}

BackupService::Answer BackupService::backup(const Fields& fields, const std::string& address) {
    static const char* path = "backup_test";
    Answer answer;
    Checked checked;
    if (!checkAccount(fields, address, path, checked, answer)) return answer;
    AccountCopy copy;
    // Pairs each form name with its place in the copy. The digits are kept as text, so leading
    // zeros survive a backup and restore.
    const std::pair<const char*, std::string*> numbers[] = {{"current_program", &copy.currentProgram},
                                                            {"current_day", &copy.currentDay},
                                                            {"total", &copy.total},
                                                            {"level", &copy.level},
                                                            {"change_program", &copy.changeProgram}};
    // The first field that fails decides the answer, in the order of the table: 400 if it is
    // missing, 422 if it is not a number.
    for (const auto& [name, target] : numbers) {
        const std::string* value = field(fields, name);
        if (!value) {
            logRequest(path, address, checked.key.login, std::string("invalid_params (no ") + name + ")");
            return failure(400, "invalid_params");
        }
        if (!isWholeNumber(*value)) {
            logRequest(path, address, checked.key.login, std::string("validation (") + name + ")");
            return rejected(name, "not a whole number");
        }
        *target = *value;
    }
    const std::string* history = field(fields, "history");
    if (!history) {
        logRequest(path, address, checked.key.login, "invalid_params (no history)");
        return failure(400, "invalid_params");
    }
    if (!isHistoryText(*history)) {
        logRequest(path, address, checked.key.login, "validation (history)");
        return rejected("history", "not five lists of texts of one length");
    }
    // Stored exactly as sent; the check above reads the text without rewriting it.
    copy.history = *history;
    switch (store_.save(checked.key, copy)) {
        case AccountStore::Saved::created:
            logRequest(path, address, checked.key.login, "created");
            return {200, {{"error", "false"}, {"message", "statistic_created"}}};
        case AccountStore::Saved::replaced:
            logRequest(path, address, checked.key.login, "replaced");
            return {200, {{"error", "false"}, {"message", "statistic_updated"}}};
        case AccountStore::Saved::createFailed:
            logRequest(path, address, checked.key.login, "statistic_create_failed");
            return failure(500, "statistic_create_failed");
        // Leaves the switch for the ending below, which answers 500 for a failed replacement.
        case AccountStore::Saved::updateFailed: break;
    }
    logRequest(path, address, checked.key.login, "statistic_update_failed");
    return failure(500, "statistic_update_failed");
}

BackupService::Answer BackupService::restore(const Fields& fields, const std::string& address) {
    static const char* path = "restore_test";
    Answer answer;
    Checked checked;
    if (!checkAccount(fields, address, path, checked, answer)) return answer;
    AccountCopy copy;
    // The copy is used only after Found::yes; the other two results return from inside the switch.
    switch (store_.load(checked.key, copy)) {
        case AccountStore::Found::yes: break;
        case AccountStore::Found::unknownAccount:
            // Asking for logins that do not exist is how one would hunt for other users' copies.
            throttle_.failed(address);
            logRequest(path, address, checked.key.login, "user_not_found");
            return failure(404, "user_not_found");
        // A store that fails is not counted against the address, unlike an unknown login, so an
        // outage does not lead to clients being blocked.
        case AccountStore::Found::failed:
            logRequest(path, address, checked.key.login, "store unavailable");
            return failure(503, "storage_unavailable");
    }
    logRequest(path, address, checked.key.login, "sent");
    // The history goes out as a JSON string holding JSON text, so the client has to parse it a
    // second time. The numbers are strings as well.
    return {200,
            {{"error", "false"},
             {"data",
              {{"current_program", copy.currentProgram},
               {"current_day", copy.currentDay},
               {"level", copy.level},
               {"total", copy.total},
               {"change_program", copy.changeProgram},
               {"history", copy.history}}}}};
}

}  // namespace backup
