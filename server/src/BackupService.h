#pragma once
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "AccountStore.h"
#include "LoginThrottle.h"
#include "ServerLog.h"

namespace backup {

// What the two requests answer, apart from HTTP: the checks on what was sent,
// the shared password, the throttle, the store, and a log line per request.
class BackupService {
public:
    using Fields = std::multimap<std::string, std::string>;
    struct Answer {
        int status = 200;
        nlohmann::json body;
    };
    struct Options {
        std::string password;            // the one password every account shares
        std::set<int> appIds = {2};      // apps this server keeps copies for
        LoginThrottle::Policy throttle;
    };

    BackupService(AccountStore& store, ServerLog& log, Options options,
                  std::function<LoginThrottle::Clock::time_point()> now = LoginThrottle::Clock::now);

    Answer backup(const Fields& fields, const std::string& address);
    Answer restore(const Fields& fields, const std::string& address);

    // A failure answer with one of the protocol's codes.
    static Answer failure(int status, const std::string& message);
    // Whether the text is a history: an array of five equally long arrays of strings.
    static bool isHistoryText(const std::string& text);

private:
    struct Checked;
    // The checks both requests share; on failure the answer is set.
    bool checkAccount(const Fields& fields, const std::string& address, const char* path, Checked& out,
                      Answer& answer);
    void logRequest(const char* path, const std::string& address, const std::string& login, const std::string& outcome);

    AccountStore& store_;
    ServerLog& log_;
    Options options_;
    LoginThrottle throttle_;
};

}  // namespace backup
