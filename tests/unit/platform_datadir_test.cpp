/*
 * Checks where the app keeps its data: in pushups under XDG_DATA_HOME when that is an absolute
 * path, otherwise under .local/share in HOME, or in a directory passed in by the caller. The
 * fixture points HOME into a temporary folder, so directories are created there and not in the
 * user's home.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/DataDirectory.h"
#include "support/TempDir.h"

using platform::DataDirectory;

namespace {

class DataDirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        setenv("HOME", (root_ / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        // Clears both before restoring, so a variable that was unset beforehand does not keep the
        // test's value.
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }

    TempDir root_;
    platform::Log log_{platform::Log::Echo::quiet};

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DataDirectoryTest, xdgDataHomeIsUsedAndCreated) {
    setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
    const auto dir = DataDirectory::resolve(log_);
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, root_ / "xdg" / "pushups");
    EXPECT_TRUE(std::filesystem::is_directory(*dir));
}

TEST_F(DataDirectoryTest, homeIsTheFallbackAlsoForARelativeXdgDataHome) {
    // The null entry stands for an unset variable and has to come first, because the later rounds
    // set it and nothing unsets it in between.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/share"}) {
        SCOPED_TRACE(xdg ? xdg : "unset");
        if (xdg) setenv("XDG_DATA_HOME", xdg, 1);
        const auto dir = DataDirectory::resolve(log_);
        ASSERT_TRUE(dir);
        EXPECT_EQ(*dir, root_ / "home" / ".local" / "share" / "pushups");
        EXPECT_TRUE(std::filesystem::is_directory(*dir));
    }
}

TEST_F(DataDirectoryTest, aChosenDirectoryThatCannotBeMadeIsNone) {
    root_.write("file", "not a directory");
    // A regular file is in the way, so neither a folder beneath it nor the file itself can serve.
    // The result is empty and there is no fallback to HOME.
    EXPECT_EQ(DataDirectory::resolve(root_ / "file" / "sub", log_), std::nullopt);
    EXPECT_EQ(DataDirectory::resolve(root_ / "file", log_), std::nullopt);
    EXPECT_TRUE(log_.contains("cannot create"));
}

}  // namespace
