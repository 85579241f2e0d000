#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts helper programs of the desktop (systemd-run, notify-send, xdg-open).
// The program is looked up on PATH and gets the arguments exactly as given:
// no shell ever sees them, so text in them is data and never a command.
class CommandRunner {
public:
    enum class Wait { untilExit, no };
    static constexpr int kNotStarted = -1;

    virtual ~CommandRunner() = default;
    // argv[0] is the program. Returns its exit code with Wait::untilExit, 0 once
    // started with Wait::no, and kNotStarted when it could not be started.
    virtual int run(const std::vector<std::string>& argv, Wait wait) = 0;
};

}  // namespace platform
