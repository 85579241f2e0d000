// The desktop program started from a shell with good and bad arguments: what it
// prints where, and how it exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/store.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace {

struct ProgramRun {
    // A run that ended by other than a normal exit is stored as -1, which matches none of the
    // codes the tests expect.
    int exitCode;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so a caller
// that needs the file to exist must check for that itself.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const std::string& arg) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote in the argument closes the string,
    // adds an escaped quote and opens the string again: it's becomes 'it'\''s'. Every other
    // character reaches the program as it stands.
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built program with a fresh data directory; `environment` goes before it
// (e.g. "env -u DISPLAY").
ProgramRun runPushups(const std::vector<std::string>& args, const std::string& environment = "") {
    TempDir dir;
    // This --data-dir comes first on the command line. Tests that need a directory of their own
    // pass a second one in `args` and rely on the later one being used.
    std::string command = environment + " " + quoted(PUSHUPS_EXE) + " --data-dir " + quoted(dir.path() / "data");
    for (const auto& a : args) command += " " + quoted(a);
    // The two streams go to separate files so that a test can tell which one a message went to.
    // Standard input is /dev/null, so the program cannot sit waiting for the terminal.
    command += " >" + quoted(dir / "out") + " 2>" + quoted(dir / "err") + " </dev/null";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code, so it has to be unpacked: exit code 2
    // arrives as a larger number. Both files are read into the result while `dir` still exists.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out"), slurp(dir / "err")};
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1 and
// "a\nb\n" gives 2.
size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

struct WrongArgument {
    std::vector<std::string> args;
    std::string named;  // what the first line of stderr must say
};

// GoogleTest finds this overload by the argument's type and uses it to print the case. It must
// stay in the same namespace as the struct.
void PrintTo(const WrongArgument& c, std::ostream* os) { *os << c.named; }

class WrongArguments : public testing::TestWithParam<WrongArgument> {};

TEST_P(WrongArguments, areNamedOnStderrWithTheUsageAfterAndExitTwo) {
    // These runs need no display and no prepared data, because each case is expected to be turned
    // down for its arguments alone.
    const ProgramRun run = runPushups(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // With no newline in the text, find gives npos and substr then takes the whole of it.
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    EXPECT_NE(firstLine.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: pushups"), std::string::npos);
    // firstLine.size() is also the position of the first newline, so a greater position means that
    // the usage starts on a later line than the error.
    EXPECT_GT(run.err.find("usage: pushups"), firstLine.size());
}

// Each case pairs a command line with the words its error must contain. Besides unknown names and
// missing values there are options that are wrong only in combination: --offscreen without
// --screenshot, or --export with --import. 'Statistics' is refused although 'statistics' is on the
// list, so the names are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongArguments,
    testing::Values(WrongArgument{{"--device", "watch"}, "'watch'"}, WrongArgument{{"--bogus"}, "'--bogus'"},
                    WrongArgument{{"--screenshot"}, "--screenshot needs a value"},
                    WrongArgument{{"--offscreen"}, "--offscreen draws into memory and shows nothing"},
                    WrongArgument{{"--offscreen", "--screenshot", "/no/such/folder/shot.png"},
                                  "the folder /no/such/folder does not exist"},
                    WrongArgument{{"--open", "Statistics"},
                                  "--open takes one of statistics, settings, custom, test, account, rules, not "
                                  "'Statistics'"},
                    WrongArgument{{"--export", "progress.txt"}, "a .csv or a .json file, not 'progress.txt'"},
                    WrongArgument{{"--import", "progress.csv"}, "a .json file written by --export"},
                    WrongArgument{{"--export", "a.json", "--import", "b.json"}, "cannot be asked for together"}));

TEST(CommandLine, helpGoesToStdoutAndExitsZero) {
    const ProgramRun run = runPushups({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--screenshot FILE"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(CommandLine, theProgramLoadsNoLibraryItOpensOnFirstUse) {
    // The dynamic loader lists what the program loads before it runs, and runs nothing.
    const ProgramRun run = runPushups({}, "env LD_TRACE_LOADED_OBJECTS=1");
    // With this variable set the loader prints its list and exits with 0, so another code means
    // that the trace itself did not work.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A library that must be there proves that the list was printed. Without this check, empty
    // output would pass all the searches below.
    EXPECT_NE(run.out.find("libSDL2-2.0.so"), std::string::npos) << run.out;
    // The names carry no version ending, so a library is found in the list whichever version is
    // installed.
    for (const char* opensLater : {"libSDL2_mixer", "libSDL2_image", "libcurl", "libsecret", "libgio", "libfontconfig", "libdeflate"})
        EXPECT_EQ(run.out.find(opensLater), std::string::npos) << opensLater << " is loaded at start:\n" << run.out;
}

TEST(CommandLine, assetsWithoutTheirContentStopStartUpWithOneLine) {
    // One folder serves twice: as the assets folder with nothing in it and as the place where no
    // picture may appear.
    TempDir empty;
    const ProgramRun run = runPushups({"--offscreen", "--screenshot", (empty / "shot.png").string(), "--assets",
                                empty.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    // Both missing parts, the string tables and the pictures, must be reported together in a
    // single line, so a second message for the same start would fail here.
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("string tables"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("pictures"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(empty / "shot.png"));
}

TEST(CommandLine, aWindowWithoutADisplayIsRefused) {
    // SDL_VIDEODRIVER is removed along with the two display variables because it can select a
    // driver that needs no display, and the start would then not be refused.
    const ProgramRun run = runPushups({}, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

TEST(CommandLine, anOffscreenScreenshotIsSavedWithoutAFullscreenLine) {
    TempDir dir;
    const ProgramRun run = runPushups({"--offscreen", "--locale", "en_US", "--screenshot", (dir / "shot.png").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // file_size throws when the file is missing, so a picture that was never saved fails the test
    // as well as an empty one.
    EXPECT_TRUE(std::filesystem::file_size(dir / "shot.png") > 0);
    // Both streams are searched, since the line would be unwanted on either.
    EXPECT_EQ(run.err.find("fullscreen"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("fullscreen"), std::string::npos) << run.out;
}

TEST(CommandLine, exportAndImportRunInsteadOfTheAppAndTellTheirOutcome) {
    TempDir dir;
    const std::string data = (dir / "data").string(), file = (dir / "progress.json").string();
    // The export and both imports name the same data directory, so they work on one store. DISPLAY
    // is removed for the first two to show that they open no window.
    const ProgramRun exported = runPushups({"--data-dir", data, "--export", file}, "env -u DISPLAY");
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // The data directory did not exist before this run, so there is no history to count.
    EXPECT_NE(exported.out.find("0 history rows"), std::string::npos) << exported.out;
    const ProgramRun imported = runPushups({"--data-dir", data, "--import", file}, "env -u DISPLAY");
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.out.find("imported the progress"), std::string::npos) << imported.out;

    // The file is valid JSON with one key only. The import must therefore fail on the content, at
    // the first key it misses, and not on parsing.
    dir.write("bad.json", R"({"current_program":"3"})");
    const ProgramRun refused = runPushups({"--data-dir", data, "--import", (dir / "bad.json").string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("\"current_day\" is missing; nothing was changed"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
}

TEST(CommandLine, openShowsItsScreenInTheScreenshot) {
    // A returning user, so home comes up with nothing in front of it.
    TempDir dir;
    {
        // The block closes before the program is first started, so the store and its log are
        // destroyed by then and the program opens a file that this process no longer uses.
        platform::Log log(platform::Log::Echo::quiet);
        platform::RealClock clock;
        app::Store store(log, clock);
        // The file has to carry the name that the program looks for in its data directory, so it
        // is taken from Store and not written out here.
        ASSERT_NE(store.open(dir / "data" / std::string(app::Store::fileName)).status, app::Store::OpenStatus::failed);
        ASSERT_TRUE(store.createTables());
        store.insert(app::Table::settings, "firstView", "true");
        store.insert(app::Table::settings, "gameserv", "false");
    }
    // Takes the arguments by value because it appends the shared ones to its own copy. It returns
    // the bytes of the picture, which are empty if none was saved.
    auto shot = [&dir](std::vector<std::string> args, const std::string& name) {
        args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--offscreen", "--locale", "en_US",
                                 "--screenshot", (dir / name).string()});
        const ProgramRun run = runPushups(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return slurp(dir / name);
    };
    // All three runs use the prepared directory and the same locale, so the screen asked for is
    // the intended difference between the pictures.
    const std::string home = shot({}, "home.png"), statistics = shot({"--open", "statistics"}, "statistics.png"),
                      rules = shot({"--open", "rules"}, "rules.png");
    // A picture that was not saved reads as empty and would differ from the other two, so home is
    // checked before it serves as the measure.
    EXPECT_FALSE(home.empty());
    // Compared, not printed: the pictures are PNG bytes.
    EXPECT_TRUE(statistics != home);
    EXPECT_TRUE(rules != home);
    EXPECT_TRUE(rules != statistics);
}

// Start-ups that cannot go on: each says why on stderr, exits 1 and saves no picture.
struct StoppedStart {
    // Only a label for the test output; the checks do not use it.
    std::string what;
    // Prepares the case in the folder and gives the arguments that meet it.
    std::function<std::vector<std::string>(const TempDir&)> meet;
    // The text expected straight after "pushups: " on stderr. It may be just the beginning of the
    // message, as the rest can hold a path that changes with each run.
    std::string said;
};

void PrintTo(const StoppedStart& c, std::ostream* os) { *os << c.what; }

class StoppedStarts : public testing::TestWithParam<StoppedStart> {};

TEST_P(StoppedStarts, sayWhyAndSaveNothing) {
    TempDir dir;
    // The case is prepared here and not in the table, because the table is built before any
    // temporary folder exists.
    std::vector<std::string> args = GetParam().meet(dir);
    // --screenshot must stay last in this list: the path pushed next is its value.
    for (const char* a : {"--offscreen", "--locale", "en_US", "--screenshot"}) args.emplace_back(a);
    args.push_back((dir / "shot.png").string());
    const ProgramRun run = runPushups(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("pushups: " + GetParam().said), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
}

// The built assets with the English table replaced by `text`; the rest are links to the real ones.
std::vector<std::string> assetsWithEnglish(const TempDir& dir, const std::string& text) {
    const std::filesystem::path real = PUSHUPS_TEST_ASSET_DIR;
    const std::filesystem::path copy = dir / "assets";
    // lang is made as a real folder and filled link by link. A single link to the whole folder
    // would put the damaged table among the real assets.
    std::filesystem::create_directories(copy / "lang");
    for (const auto& entry : std::filesystem::directory_iterator(real))
        if (entry.path().filename() != "lang") std::filesystem::create_symlink(entry.path(), copy / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(real / "lang"))
        std::filesystem::create_symlink(entry.path(), copy / "lang" / entry.path().filename());
    // The link has to go before the write. Writing through it would overwrite the real English
    // table, while remove deletes the link and leaves its target alone.
    std::filesystem::remove(copy / "lang" / "ENG.json");
    dir.write("assets/lang/ENG.json", text);
    return {"--assets", copy.string()};
}

// The first case gives a regular file where a directory is needed. The second breaks the English
// table by ending its JSON after a comma, with the rest of the assets intact.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedStarts,
    testing::Values(
        StoppedStart{"data_dir_is_a_file",
                     [](const TempDir& dir) {
                         return std::vector<std::string>{"--data-dir", dir.write("file", "").string()};
                     },
                     "no usable data directory: cannot create "},
        StoppedStart{"english_table_damaged",
                     [](const TempDir& dir) { return assetsWithEnglish(dir, R"({"ok": "OK",)"); },
                     "the English string table "}));

TEST(CommandLine, aDataDirectoryHeldByAnotherCopyIsRefusedAndOthersAreNot) {
    TempDir held, dir;
    // O_CLOEXEC keeps the descriptor out of the programs started below, so the lock stays with
    // this process alone until it is closed.
    const int fd = ::open((held / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a lock that cannot be had fail at once instead of hanging the test. A failed
    // open is caught here too, since flock refuses -1.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::vector<std::string> shot = {"--offscreen", "--locale", "en_US", "--screenshot"};
    // Both copies end in --screenshot, so the next item added to each must be its picture's path.
    auto refused = shot, other = shot;
    refused.insert(refused.end(), {(dir / "refused.png").string(), "--data-dir", held.path().string()});
    other.push_back((dir / "other.png").string());
    const ProgramRun onHeld = runPushups(refused);
    // No data directory is named here, so the run gets the fresh one from runPushups and shows
    // that the lock stops only its own directory.
    const ProgramRun onOther = runPushups(other);
    const std::string file = dir.write("progress.json", "{}").string();
    // The file lacks every key, yet the message expected below is about the open app: the lock is
    // checked before the content is judged.
    const ProgramRun importing = runPushups({"--data-dir", held.path().string(), "--import", file});
    ::close(fd);

    EXPECT_EQ(onHeld.exitCode, 1) << onHeld.err;
    EXPECT_NE(onHeld.err.find("pushups: the app is already open on " + held.path().string()), std::string::npos)
        << onHeld.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "refused.png"));
    EXPECT_EQ(onOther.exitCode, 0) << onOther.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "other.png"));
    EXPECT_EQ(importing.exitCode, 1);
    EXPECT_NE(importing.err.find("close it before importing"), std::string::npos) << importing.err;
    // Neither refused run may leave a database behind, so the lock has to be taken before the
    // store is opened.
    EXPECT_FALSE(std::filesystem::exists(held / "pushups.sqlite"));
}

}  // namespace
