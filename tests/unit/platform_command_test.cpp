/*
 * Runs small standard programs to check how exit codes, arguments and failed starts are reported.
 * Waiting returns the program's own code, not waiting returns 0 once it has started, and
 * kNotStarted marks a failed start in both modes.
 */
#include <gtest/gtest.h>

#include "platform/desktop/SpawnCommandRunner.h"

using platform::CommandRunner;
using platform::SpawnCommandRunner;

namespace {

TEST(SpawnCommandRunner, givesTheExitCodeOfTheProgram) {
    SpawnCommandRunner runner;
    EXPECT_EQ(runner.run({"true"}, CommandRunner::Wait::untilExit), 0);
    EXPECT_EQ(runner.run({"false"}, CommandRunner::Wait::untilExit), 1);
}

TEST(SpawnCommandRunner, argumentsReachTheProgramUntouchedByAShell) {
    SpawnCommandRunner runner;
    // test(1) compares its two operands; a shell in between would split or run them.
    const std::string tricky = "a b; exit 7 $(false) `false` \"'*";
    EXPECT_EQ(runner.run({"test", tricky, "=", tricky}, CommandRunner::Wait::untilExit), 0);
    // The unequal pair shows that the 0 above came from a real comparison.
    EXPECT_EQ(runner.run({"test", tricky, "=", "a"}, CommandRunner::Wait::untilExit), 1);
}

TEST(SpawnCommandRunner, aProgramThatCannotStartIsReported) {
    SpawnCommandRunner runner;
    EXPECT_EQ(runner.run({"pushups-no-such-program"}, CommandRunner::Wait::untilExit), CommandRunner::kNotStarted);
    // Even without waiting, a program that cannot be found must be reported and not taken as
    // started.
    EXPECT_EQ(runner.run({"pushups-no-such-program"}, CommandRunner::Wait::no), CommandRunner::kNotStarted);
    EXPECT_EQ(runner.run({}, CommandRunner::Wait::untilExit), CommandRunner::kNotStarted);
}

TEST(SpawnCommandRunner, notWaitingStillStartsTheProgram) {
    SpawnCommandRunner runner;
    // Waiting for this program would give 1, so the 0 can only mean that it started.
    EXPECT_EQ(runner.run({"false"}, CommandRunner::Wait::no), 0) << "started; its exit code is not waited for";
}

}  // namespace
