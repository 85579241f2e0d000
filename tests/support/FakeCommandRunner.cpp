/*
 * Logs each command line and returns the exit code a test set for its program, without starting a
 * process.
 */
#include "support/FakeCommandRunner.h"

namespace fakes {

int FakeCommandRunner::run(const std::vector<std::string>& argv, Wait wait) {
    calls.push_back({argv, wait});
    // An empty argv names no program to look up, so it is logged and gives 0.
    const auto code = argv.empty() ? exitCodes.end() : exitCodes.find(argv[0]);
    return code == exitCodes.end() ? 0 : code->second;
}

std::vector<std::vector<std::string>> FakeCommandRunner::callsOf(const std::string& program) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : calls)
        if (!call.argv.empty() && call.argv[0] == program) out.push_back(call.argv);
    return out;
}

}  // namespace fakes
