#pragma once
// A stand-in for the backup server that answers both paths with a text the
// test sets, and keeps what it was sent: for answers the real server never gives.
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class ScriptedServer {
public:
    struct Received {
        std::string path;
        httplib::Headers headers;
        std::string body;
    };

    ScriptedServer() {
        auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            received_.push_back({req.path, req.headers, req.body});
            res.set_content(reply_, "application/json");
        };
        http_.Post("/backup_test", answer);
        http_.Post("/restore_test", answer);
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::yield();
    }
    ~ScriptedServer() {
        http_.stop();
        thread_.join();
    }

    void reply(std::string text) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(text);
    }
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server http_;
    int port_ = 0;
    std::mutex mutex_;
    std::string reply_ = "{}";
    std::vector<Received> received_;
    std::thread thread_;
};

}  // namespace testing_support
