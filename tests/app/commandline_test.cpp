// The desktop program started from a shell with good and bad arguments: what it
// prints where, and how it exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct ProgramRun {
    int exitCode;
    std::string out, err;
};

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built program with a fresh data directory; `environment` goes before it
// (e.g. "env -u DISPLAY").
ProgramRun runPushups(const std::vector<std::string>& args, const std::string& environment = "") {
    TempDir dir;
    std::string command = environment + " " + quoted(PUSHUPS_EXE) + " --data-dir " + quoted(dir.path() / "data");
    for (const auto& a : args) command += " " + quoted(a);
    command += " >" + quoted(dir / "out") + " 2>" + quoted(dir / "err") + " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out"), slurp(dir / "err")};
}

size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

struct WrongArgument {
    std::vector<std::string> args;
    std::string named;  // what the first line of stderr must say
};

void PrintTo(const WrongArgument& c, std::ostream* os) { *os << c.named; }

class WrongArguments : public testing::TestWithParam<WrongArgument> {};

TEST_P(WrongArguments, areNamedOnStderrWithTheUsageAfterAndExitTwo) {
    const ProgramRun run = runPushups(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    EXPECT_NE(firstLine.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: pushups"), std::string::npos);
    EXPECT_GT(run.err.find("usage: pushups"), firstLine.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongArguments,
    testing::Values(WrongArgument{{"--device", "watch"}, "'watch'"}, WrongArgument{{"--bogus"}, "'--bogus'"},
                    WrongArgument{{"--screenshot"}, "--screenshot needs a value"},
                    WrongArgument{{"--offscreen"}, "--offscreen draws into memory and shows nothing"},
                    WrongArgument{{"--offscreen", "--screenshot", "/no/such/folder/shot.png"},
                                  "the folder /no/such/folder does not exist"}));

TEST(CommandLine, helpGoesToStdoutAndExitsZero) {
    const ProgramRun run = runPushups({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--screenshot FILE"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(CommandLine, assetsWithoutTheirContentStopStartUpWithOneLine) {
    TempDir empty;
    const ProgramRun run = runPushups({"--offscreen", "--screenshot", (empty / "shot.png").string(), "--assets",
                                empty.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("string tables"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("pictures"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(empty / "shot.png"));
}

TEST(CommandLine, aWindowWithoutADisplayIsRefused) {
    const ProgramRun run = runPushups({}, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

TEST(CommandLine, anOffscreenScreenshotIsSavedWithoutAFullscreenLine) {
    TempDir dir;
    const ProgramRun run = runPushups({"--offscreen", "--locale", "en_US", "--screenshot", (dir / "shot.png").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::file_size(dir / "shot.png") > 0);
    EXPECT_EQ(run.err.find("fullscreen"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("fullscreen"), std::string::npos) << run.out;
}

}  // namespace
