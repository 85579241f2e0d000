#include "BackupServer.h"

#include <httplib.h>

#include <thread>

namespace backup {

namespace {

void reply(httplib::Response& res, const BackupService::Answer& answer) {
    res.status = answer.status;
    res.set_content(answer.body.dump(), "application/json");
}

// The fields of a form body; a body of another kind has none.
BackupService::Fields formFields(const httplib::Request& req) {
    BackupService::Fields fields;
    for (const auto& [name, value] : req.params) fields.emplace(name, value);
    return fields;
}

}  // namespace

BackupServer::BackupServer(BackupService& service, ServerLog& log)
    : service_(service), log_(log), http_(std::make_unique<httplib::Server>()) {
    http_->set_payload_max_length(bodyLimit);
    http_->Post("/backup_test", [this](const httplib::Request& req, httplib::Response& res) {
        reply(res, service_.backup(formFields(req), req.remote_addr));
    });
    http_->Post("/restore_test", [this](const httplib::Request& req, httplib::Response& res) {
        reply(res, service_.restore(formFields(req), req.remote_addr));
    });
    // Every refusal answers in the protocol's form, including those httplib makes itself.
    http_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413) {
            log_.line(req.path + " from " + req.remote_addr + ": body over the limit of " +
                      std::to_string(bodyLimit / (1024 * 1024)) + " MiB");
            reply(res, BackupService::failure(413, "request_too_large"));
        } else {
            reply(res, BackupService::failure(res.status, "invalid_params"));
        }
    });
}

BackupServer::~BackupServer() = default;

bool BackupServer::bind(const std::string& host, int port) {
    if (port == 0) {
        port_ = http_->bind_to_any_port(host);
        return port_ > 0;
    }
    if (!http_->bind_to_port(host, port)) return false;
    port_ = port;
    return true;
}

void BackupServer::serve() {
    entered_ = true;
    if (!stopRequested_) http_->listen_after_bind();
    finished_ = true;
}

void BackupServer::stop() {
    stopRequested_ = true;
    // A stop that comes while serve() is starting waits for the loop to run, or it would be missed.
    while (entered_ && !finished_ && !http_->is_running()) std::this_thread::yield();
    http_->stop();
}

}  // namespace backup
