/*
 * Makes a start either the owner of a data directory or a messenger to the copy that owns it. A
 * file lock decides which. The owner binds its socket at once, and `listen` later starts a thread
 * that reads requests and posts a task for each to raise the window and reply. A later start sends
 * its request, waits a bounded time for the reply and keeps the outcome in `role_`.
 */
#include "platform/desktop/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace platform {

namespace {

// Each side compares the whole message byte for byte, so after a change to either text a new build
// and an older one still running would no longer understand each other.
constexpr std::string_view request = "raise\n";
constexpr std::string_view answer = "raised\n";

// A descriptor closed when its last owner goes (a task dropped unrun closes it too).
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

std::string error() { return std::strerror(errno); }

// The size check keeps room for the closing zero, which comes from clearing the struct. With the
// 108 bytes Linux gives sun_path, a path of 107 bytes fits and one of 108 is refused.
bool socketAddress(const std::filesystem::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return true;
}

bool sendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into an error return; otherwise SIGPIPE would end the process.
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads until `expected` has come (true), something else came, the peer closed, or the wait ran out.
bool receive(int fd, std::string_view expected, std::chrono::milliseconds wait) {
    // One deadline covers all the reads, so interrupted calls and bytes arriving one at a time do
    // not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string got;
    while (got.size() < expected.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // Past the deadline `left` is negative, and a negative timeout would make poll wait
        // without limit; clamping to 0 makes it a last quick look.
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        char buffer[16];
        // Asks for no more than is missing: with 4 of the 6 bytes of "raise\n" in hand, it reads
        // at most 2.
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, expected.size() - got.size()), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got == expected;
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataDir, Log& log, std::chrono::milliseconds answerWait)
    : lockPath_(dataDir / "instance.lock"), socketPath_(dataDir / "instance.socket"), log_(log) {
    lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // `role_` keeps its initial value `first` when the lock file cannot be opened, so the app
    // still starts; the same holds for a lock that fails for a reason other than being taken.
    if (lockFd_ < 0) {
        log_.line("single instance: cannot open " + lockPath_.string() + ": " + error() +
                  "; a second copy on this directory would not be noticed");
        return;
    }
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting for the
    // other copy to end.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        bindSocket();
        return;
    }
    // Saved first because close may overwrite errno, and the next test depends on it.
    const int lockError = errno;
    ::close(lockFd_);
    lockFd_ = -1;
    if (lockError != EWOULDBLOCK) {
        log_.line("single instance: cannot lock " + lockPath_.string() + ": " + std::strerror(lockError) +
                  "; a second copy on this directory would not be noticed");
        return;
    }
    role_ = askTheOther(answerWait);
}

// The order matters. The thread is woken through the pipe and joined before the descriptors it
// polls are closed. The socket file is removed while the lock is still held; after the lock is
// released, a new copy could have bound its own socket there, and this would delete it.
SingleInstance::~SingleInstance() {
    if (server_.joinable()) {
        (void)!::write(stopPipe_[1], "x", 1);
        server_.join();
    }
    for (int fd : stopPipe_)
        if (fd >= 0) ::close(fd);
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

void SingleInstance::bindSocket() {
    sockaddr_un address;
    if (!socketAddress(socketPath_, address)) {
        log_.line("single instance: the path " + socketPath_.string() +
                  " is too long for a local socket; a second start will only say that the app is open");
        return;
    }
    // The lock is ours, so a socket file left there belongs to a copy that has gone.
    ::unlink(socketPath_.c_str());
    // Once this socket listens, later starts can connect and queue even before `listen` has
    // started the thread that answers them.
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 4) != 0) {
        // Logged before the close, since `error()` reads errno. Resetting `listenFd_` to -1 then
        // turns `listen` into a no-op.
        log_.line("single instance: cannot listen on " + socketPath_.string() + ": " + error() +
                  "; a second start will only say that the app is open");
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
    }
}

SingleInstance::Role SingleInstance::askTheOther(std::chrono::milliseconds answerWait) {
    sockaddr_un address;
    if (!socketAddress(socketPath_, address)) return Role::otherDidNotAnswer;
    const Descriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.fd < 0 ||
        ::connect(connection.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        log_.line("single instance: another copy holds " + lockPath_.string() + " but " + socketPath_.string() +
                  " does not answer: " + error());
        return Role::otherDidNotAnswer;
    }
    // False covers a failed send, a wrong reply, a closed connection and a wait that ran out; the
    // caller sees them all as `otherDidNotAnswer`.
    if (sendAll(connection.fd, request) && receive(connection.fd, answer, answerWait)) return Role::raisedTheOther;
    log_.line("single instance: another copy holds " + lockPath_.string() + " but did not bring its window up");
    return Role::otherDidNotAnswer;
}

void SingleInstance::listen(std::function<bool(std::function<void()>)> post, std::function<void()> raise) {
    // Does nothing for a later start, without a socket, or when the thread already runs, so a
    // repeated call cannot replace `post_` and `raise_` under that thread.
    if (role_ != Role::first || listenFd_ < 0 || server_.joinable()) return;
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        log_.line("single instance: cannot make a pipe: " + error());
        return;
    }
    post_ = std::move(post);
    raise_ = std::move(raise);
    server_ = std::thread([this] { serve(); });
}

void SingleInstance::serve() {
    for (;;) {
        pollfd ready[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            log_.line("single instance: stopped answering: " + error());
            return;
        }
        // The stop pipe is checked before the clients, so queued requests do not delay the end.
        // Its byte is left unread because the loop is over.
        if (ready[1].revents != 0) return;
        if (ready[0].revents == 0) continue;
        // Shared because a std::function must be copyable and Descriptor is not. If `post_` drops
        // the task, the last owner closes the connection and the later start stops waiting at
        // once.
        auto client = std::make_shared<Descriptor>(::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
        // Clients are read one at a time, so the one-second limit keeps a silent one from holding
        // up the others for long.
        if (client->fd < 0 || !receive(client->fd, request, std::chrono::seconds(1))) continue;
        // The window belongs to the interface thread: it raises it and answers from there.
        post_([client, raise = raise_] {
            // The task holds its own copies of the callback and the connection, so it does not
            // touch this object, which may be gone when it runs. Replying after `raise` means the
            // later start hears of it only once that call has returned.
            raise();
            sendAll(client->fd, answer);
        });
    }
}

}  // namespace platform
