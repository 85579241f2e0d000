/*
 * Checks how a ".tmp" file left by an interrupted write is settled: each case puts a file and a
 * leftover in a directory, lets a reader open it, and looks at what remains on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/data/customChoices.h"
#include "platform/LeftoverFile.h"
#include "platform/JsonFile.h"
#include "support/TempDir.h"

namespace {

// Tells a missing file (no value) from an empty one (an empty string), which the expected results
// depend on.
std::optional<std::string> contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A write cut short leaves "<file>.tmp"; the next reader, of either kind, settles it first.
TEST(LeftoverFile, ACompleteLeftoverBecomesTheFileAndAnIncompleteOneGoes) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::string leftover;
        std::optional<std::string> fileAfter;
    };
    // Completeness is judged by the content: the text ending after "moment": is not whole JSON, so
    // it is dropped and the old file stays.
    const Case cases[] = {
        {"complete, over the old file", R"({"moment":2})", R"({"moment":3})", R"({"moment":3})"},
        {"complete, no file yet", std::nullopt, R"({"moment":3})", R"({"moment":3})"},
        {"cut short, old file kept", R"({"moment":2})", R"({"moment":)", R"({"moment":2})"},
        {"empty, no file", std::nullopt, "", std::nullopt},
    };
    platform::Log log{platform::Log::Echo::quiet};
    // Each reader has its own file name, from which the leftover's name is made.
    struct Reader {
        const char* what;
        std::string file;
        std::function<void(const std::filesystem::path& dir)> read;
    };
    const Reader readers[] = {
        {"platform file", "reminder.json", [&](const auto& d) { platform::JsonFile(d / "reminder.json", log).load(); }},
        {"custom choices", "myTraining.json", [&](const auto& d) { app::CustomChoices(d, log).selection(); }},
    };
    for (const auto& reader : readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.what) + ", " + c.what);
            // A new directory for each case keeps one case's files out of the next.
            TempDir dir;
            if (c.file) dir.write(reader.file, *c.file);
            dir.write(reader.file + ".tmp", c.leftover);

            // The value read is ignored; only the effect on the directory matters.
            reader.read(dir.path());

            EXPECT_EQ(contentOf(dir / reader.file), c.fileAfter);
            EXPECT_FALSE(std::filesystem::exists(dir / (reader.file + ".tmp")));
        }
    }
}

// The ordinary start, with no leftover, must leave the file as it is and log nothing.
TEST(LeftoverFile, NothingLeftOverChangesNothing) {
    TempDir dir;
    dir.write("gameservices.json", "{}");
    platform::Log log{platform::Log::Echo::quiet};
    EXPECT_EQ(platform::settleLeftover(dir / "gameservices.json", &log), platform::Leftover::none);
    EXPECT_EQ(contentOf(dir / "gameservices.json"), "{}");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
