#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/CommandRunner.h"

namespace fakes {

// Records each program the desktop services would start; nothing is run.
class FakeCommandRunner final : public platform::CommandRunner {
public:
    struct Call {
        std::vector<std::string> argv;
        Wait wait;
    };

    std::vector<Call> calls;
    std::map<std::string, int> exitCodes;  // by program; 0 for any other

    int run(const std::vector<std::string>& argv, Wait wait) override;
    // The calls of one program, in order.
    std::vector<std::vector<std::string>> callsOf(const std::string& program) const;
};

}  // namespace fakes
