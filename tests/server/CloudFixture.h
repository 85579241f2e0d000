#pragma once
// The real app talking over loopback, through the real HTTP client, to a server the test started.
#include <gtest/gtest.h>

#include <chrono>

#include "app/utils/cloudservice.h"
#include "platform/desktop/CurlHttp.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

namespace testing_support {

// A returning user: no first-launch guide and no game-services question in the way.
inline AppHarnessOptions quietStart(AppHarnessOptions options = {}) {
    options.seed = [seed = std::move(options.seed)](app::Store& s) {
        s.insert(app::Table::settings, "firstView", "true");
        s.insert(app::Table::settings, "gameserv", "true");
        if (seed) seed(s);
    };
    return options;
}

inline AppHarnessOptions talkingTo(const TempDir& dir, const std::string& base, AppHarnessOptions options = {}) {
    options = quietStart(std::move(options));
    options.configFile = dir.write("config.json", R"({"backupServer": ")" + base + R"("})");
    options.http = [] { return std::make_unique<platform::CurlHttp>(); };
    return options;
}

// Runs the app's loop until every request it sent has been answered and handled.
// The answers come over real sockets: this waits on the main queue, it does not sleep.
inline void awaitAnswers(AppHarness& h) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (h.ctx().cloud->inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        h.runtime().mainQueue()->waitForPost(std::chrono::milliseconds(200));
        h.advance(16);
    }
    ASSERT_EQ(h.ctx().cloud->inFlight(), 0u) << "no answer within 20 s";
    h.advance(32);
}

inline app::History historyOf(std::initializer_list<app::HistoryRow> rows) {
    app::History h;
    for (const auto& r : rows) {
        h.dates.push_back(r.date);
        h.values.push_back(r.value);
        h.programs.push_back(r.program);
        h.days.push_back(r.day);
        h.results.push_back(r.result);
    }
    return h;
}

inline bool sameHistory(const app::History& a, const app::History& b) {
    return a.dates == b.dates && a.values == b.values && a.programs == b.programs && a.days == b.days &&
           a.results == b.results;
}

}  // namespace testing_support
