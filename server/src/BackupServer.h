#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "BackupService.h"

namespace httplib {
class Server;
}

namespace backup {

// The HTTP face of the service: POST backup_test and restore_test with
// form-encoded bodies, JSON answers, a limit on the body size.
class BackupServer {
public:
    static constexpr size_t bodyLimit = 16 * 1024 * 1024;

    BackupServer(BackupService& service, ServerLog& log);
    ~BackupServer();

    // Binds; port 0 takes a free one. False when the address cannot be bound.
    bool bind(const std::string& host, int port);
    int port() const { return port_; }
    // Serves until stop(); requests being answered are finished first.
    void serve();
    // Safe from any thread (a signal watcher, a test).
    void stop();

private:
    BackupService& service_;
    ServerLog& log_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
    std::atomic<bool> entered_{false}, finished_{false}, stopRequested_{false};
};

}  // namespace backup
