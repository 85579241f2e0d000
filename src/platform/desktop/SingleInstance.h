#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/Log.h"

namespace platform {

// One running copy of the app per data directory. The first start holds a lock
// on "instance.lock" in the directory and listens on the local socket
// "instance.socket" beside it; a later start on the same directory finds the lock
// taken and asks the running copy, through the socket, to bring its window to
// the front. The lock goes with the process, so a killed copy never blocks a start.
class SingleInstance {
public:
    enum class Role {
        first,              // this start owns the directory
        raisedTheOther,     // another copy owns it and brought its window to the front
        otherDidNotAnswer,  // another copy owns it and did not answer in time
    };

    // Claims the directory; a later start waits up to `answerWait` for the running copy.
    SingleInstance(const std::filesystem::path& dataDir, Log& log,
                   std::chrono::milliseconds answerWait = std::chrono::seconds(5));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role role() const { return role_; }
    // The first start: answers later starts from now on. Each request is handed to
    // `post`, which must run the task it is given on the interface thread (false:
    // dropped); that task calls `raise` and then tells the later start it was done.
    void listen(std::function<bool(std::function<void()>)> post, std::function<void()> raise);

private:
    void bindSocket();
    Role askTheOther(std::chrono::milliseconds answerWait);
    void serve();

    std::filesystem::path lockPath_, socketPath_;
    Log& log_;
    Role role_ = Role::first;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::function<bool(std::function<void()>)> post_;
    std::function<void()> raise_;
    std::thread server_;
};

}  // namespace platform
