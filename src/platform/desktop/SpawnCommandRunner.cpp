/*
 * Starts a program by name, looked up in PATH, with its input, output and errors on /dev/null. The
 * caller either waits for the exit code or gets 0 as soon as the program has started, while a
 * detached thread collects its status.
 */
#include "platform/desktop/SpawnCommandRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// A normal exit with 3 gives 3; a child killed by signal 9 gives 128 + 9 = 137.
int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return CommandRunner::kNotStarted;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int SpawnCommandRunner::run(const std::vector<std::string>& argv, Wait wait) {
    if (argv.empty()) return kNotStarted;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow the strings of `argv`, which outlive the spawn call; the null pushed
    // last ends the list.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report it through errno.
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return kNotStarted;

    if (wait == Wait::untilExit) return waitForExit(pid);
    // Someone has to collect the exit status, or the finished child stays a zombie.
    std::thread([pid] { waitForExit(pid); }).detach();
    return 0;
}

}  // namespace platform
