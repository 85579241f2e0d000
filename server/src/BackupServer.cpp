#include "BackupServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <string_view>
#include <thread>

namespace backup {

namespace {

void reply(httplib::Response& res, const BackupService::Answer& answer) {
    res.status = answer.status;
    res.set_content(answer.body.dump(), "application/json");
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A form-encoded name or value: "+" is a blank, %XX a byte; a "%" without two hex digits stays as it is.
std::string formDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The fields of an application/x-www-form-urlencoded body. It is read here, not by
// httplib, whose own form reading refuses bodies over a few kilobytes: a long history is more.
BackupService::Fields formFields(std::string_view body) {
    BackupService::Fields fields;
    while (!body.empty()) {
        const size_t end = std::min(body.find('&'), body.size());
        const std::string_view pair = body.substr(0, end);
        body.remove_prefix(std::min(end + 1, body.size()));
        if (pair.empty()) continue;
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            fields.emplace(formDecoded(pair), std::string());
        else
            fields.emplace(formDecoded(pair.substr(0, equals)), formDecoded(pair.substr(equals + 1)));
    }
    return fields;
}

// Runs a request on its whole body; a body over the limit is answered by the error handler.
httplib::Server::HandlerWithContentReader onBody(
    std::function<BackupService::Answer(const BackupService::Fields&, const std::string& address)> answer) {
    return [answer = std::move(answer)](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& read) {
        std::string body;
        if (!read([&body](const char* data, size_t size) {
                body.append(data, size);
                return true;
            }))
            return;
        reply(res, answer(formFields(body), req.remote_addr));
    };
}

}  // namespace

BackupServer::BackupServer(BackupService& service, ServerLog& log)
    : service_(service), log_(log), http_(std::make_unique<httplib::Server>()) {
    http_->set_payload_max_length(bodyLimit);
    http_->Post("/backup_test", onBody([this](const BackupService::Fields& fields, const std::string& address) {
        return service_.backup(fields, address);
    }));
    http_->Post("/restore_test", onBody([this](const BackupService::Fields& fields, const std::string& address) {
        return service_.restore(fields, address);
    }));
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
    // Our own options for the listening socket: SO_REUSEADDR only, so that a
    // restart may bind at once while a second server on the same port is refused
    // (httplib's SO_REUSEPORT would let both listen and split the backups between
    // them). The socket is kept to lengthen its queue of waiting connections below.
    int listening = -1;
    http_->set_socket_options([&listening](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = socket;
    });
    bool bound = false;
    if (port == 0) {
        port_ = http_->bind_to_any_port(host);
        bound = port_ > 0;
    } else if (http_->bind_to_port(host, port)) {
        port_ = port;
        bound = true;
    }
    http_->set_socket_options([](socket_t) {});
    // httplib listens with room for 5 waiting connections; past that a client's
    // handshake is dropped and retried a second later, or the request fails.
    if (bound && listening >= 0) ::listen(listening, SOMAXCONN);
    return bound;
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
