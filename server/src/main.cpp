// pushups-backup-server: keeps each account's backed-up progress for the pushups app.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "AccountStore.h"
#include "BackupServer.h"

namespace {

void usage() {
    std::puts(
        "usage: pushups-backup-server --password-file FILE [options]\n"
        "  --password-file FILE   the account password every app sends (first line of FILE)\n"
        "  --listen ADDR:PORT     where to answer (default 127.0.0.1:8080)\n"
        "  --db PATH|URI          a SQLite file (default ./pushups-backup.sqlite), or\n"
        "                         postgresql://user@host/dbname for a database several servers share\n"
        "  --help                 this text\n"
        "Stops cleanly on SIGTERM or SIGINT, after answering the requests under way.");
}

// Takes the first line and strips trailing carriage returns, spaces and tabs, so a file with
// Windows line ends works; leading blanks stay part of the password. An unreadable file or a blank
// first line gives nullopt, which main() refuses.
std::optional<std::string> readPassword(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty()) return std::nullopt;
    return line;
}

}  // namespace

// Exit codes: 0 after --help or a normal stop, 1 when listening fails or an exception arrives, 2
// for a bad command line or an unusable password file.
int main(int argc, char** argv) {
    std::string listen = "127.0.0.1:8080", db = "pushups-backup.sqlite";
    std::optional<std::string> passwordFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last falls through to the usage text.
        const bool hasValue = i + 1 < argc;
        if (a == "--help") {
            usage();
            return 0;
        } else if (a == "--listen" && hasValue) {
            listen = argv[++i];
        } else if (a == "--db" && hasValue) {
            db = argv[++i];
        } else if (a == "--password-file" && hasValue) {
            passwordFile = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    backup::ServerLog log;
    if (!passwordFile) {
        std::fputs("pushups-backup-server: --password-file is required (there is no built-in password)\n", stderr);
        return 2;
    }
    const auto password = readPassword(*passwordFile);
    if (!password) {
        std::fprintf(stderr, "pushups-backup-server: no password in %s\n", passwordFile->c_str());
        return 2;
    }
    // The last colon is the separator, because an IPv6 address has colons of its own: [::1]:8080
    // gives port 8080 and host [::1], whose brackets are then taken off.
    const auto colon = listen.rfind(':');
    // Stays -1 when the colon is missing or std::stoi throws, and the range check below then
    // rejects it.
    int port = -1;
    if (colon != std::string::npos) {
        try {
            port = std::stoi(listen.substr(colon + 1));
        } catch (const std::exception&) {
        }
    }
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "pushups-backup-server: --listen wants ADDR:PORT, got %s\n", listen.c_str());
        return 2;
    }
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

    // SIGTERM and SIGINT are taken by one watcher thread; every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // New threads inherit the mask, so it is set before the store, the server and the watcher are
    // created.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // These three are destroyed in reverse order: the server goes before the service, and the
        // service before the store it was given.
        auto store = backup::openStore(db, log);
        backup::BackupService service(*store, log, {*password});
        backup::BackupServer server(service, log);
        if (!server.bind(host, port)) {
            std::fprintf(stderr, "pushups-backup-server: cannot listen on %s\n", listen.c_str());
            return 1;
        }
        // signalled says the watcher has its signal and needs no waking; served says serve() has
        // returned, so a signal arriving then calls for no stop.
        std::atomic<bool> served{false}, signalled{false};
        std::thread watcher([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            signalled = true;
            if (served) return;
            log.line(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
            server.stop();
        });
        log.line("listening on " + host + ":" + std::to_string(server.port()));
        server.serve();
        // Set before the wake-up, so a watcher woken by it returns without logging a stop or
        // calling stop().
        served = true;
        // The loop may also end on its own (a socket error): wake the watcher so it ends too.
        if (!signalled) pthread_kill(watcher.native_handle(), SIGINT);
        // The watcher uses these locals by reference, and destroying a std::thread that is still
        // joinable ends the program.
        watcher.join();
        log.line("stopped");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pushups-backup-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
