#pragma once
// The backup server running in this process on a free loopback port, for as long as the object lives.
#include <memory>
#include <string>
#include <thread>

#include "AccountStore.h"
#include "BackupServer.h"
#include "BackupService.h"
#include "SqliteStore.h"
#include "support/TempDir.h"

namespace testing_support {

class LiveServer {
public:
    static constexpr const char* password = "417";  // as in the shipped app configuration

    // A SQLite store in a fresh directory unless a store is given.
    explicit LiveServer(std::unique_ptr<backup::AccountStore> store = nullptr,
                        backup::ThrottlePolicy throttle = {},
                        std::function<backup::LoginThrottle::Clock::time_point()> now = backup::LoginThrottle::Clock::now)
        : store_(store ? std::move(store) : std::make_unique<backup::SqliteStore>((dir_ / "backup.sqlite").string(), log)),
          service_(*store_, log, {password, {2}, throttle}, std::move(now)),
          server_(service_, log) {
        if (!server_.bind("127.0.0.1", 0)) throw std::runtime_error("no free loopback port");
        thread_ = std::thread([this] { server_.serve(); });
    }
    ~LiveServer() { stop(); }

    // Ends serving once the requests under way are answered.
    void stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    int port() const { return server_.port(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }
    backup::AccountStore& store() { return *store_; }

    backup::ServerLog log{nullptr, backup::ServerLog::Keep::yes};

private:
    TempDir dir_;
    std::unique_ptr<backup::AccountStore> store_;
    backup::BackupService service_;
    backup::BackupServer server_;
    std::thread thread_;
};

}  // namespace testing_support
