#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/data/jsonFile.h"
#include "platform/LeftoverFile.h"
#include "platform/desktop/JsonFile.h"
#include "support/TempDir.h"

namespace {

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
    const Case cases[] = {
        {"complete, over the old file", R"({"moment":2})", R"({"moment":3})", R"({"moment":3})"},
        {"complete, no file yet", std::nullopt, R"({"moment":3})", R"({"moment":3})"},
        {"cut short, old file kept", R"({"moment":2})", R"({"moment":)", R"({"moment":2})"},
        {"empty, no file", std::nullopt, "", std::nullopt},
    };
    platform::Log log{platform::Log::Echo::quiet};
    using Reader = std::function<void(const std::filesystem::path&)>;
    const std::pair<const char*, Reader> readers[] = {
        {"platform file", [&](const std::filesystem::path& f) { platform::JsonFile(f, log).load(); }},
        {"app file read", [](const std::filesystem::path& f) { app::JsonFile(f).read(); }},
        {"app file exists", [](const std::filesystem::path& f) { app::JsonFile(f).exists(); }},
    };
    for (const auto& [readerName, read] : readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(readerName) + ", " + c.what);
            TempDir dir;
            const auto file = dir / "reminder.json";
            if (c.file) dir.write("reminder.json", *c.file);
            dir.write("reminder.json.tmp", c.leftover);

            read(file);

            EXPECT_EQ(contentOf(file), c.fileAfter);
            EXPECT_FALSE(std::filesystem::exists(dir / "reminder.json.tmp"));
        }
    }
}

TEST(LeftoverFile, NothingLeftOverChangesNothing) {
    TempDir dir;
    dir.write("gameservices.json", "{}");
    platform::Log log{platform::Log::Echo::quiet};
    EXPECT_EQ(platform::settleLeftover(dir / "gameservices.json", &log), platform::Leftover::none);
    EXPECT_EQ(contentOf(dir / "gameservices.json"), "{}");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
