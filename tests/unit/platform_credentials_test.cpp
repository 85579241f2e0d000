// The file form of protected storage, used where no secret store answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/desktop/FileCredentials.h"
#include "support/TempDir.h"

namespace {

unsigned modeOf(const std::filesystem::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

}  // namespace

TEST(FileCredentials, KeepsSecretsInAFileOnlyTheUserCanReadAndNeverLogsThem) {
    TempDir dir;
    platform::Log log(platform::Log::Echo::quiet);
    const auto path = dir / "config/pushups/credentials.json";
    platform::FileCredentials store(path, log);
    EXPECT_FALSE(store.load("accountPassword"));
    ASSERT_TRUE(store.save("accountPassword", "s3cret"));
    ASSERT_TRUE(store.save("other", "two"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(platform::FileCredentials(path, log).load("accountPassword"), "s3cret");
    EXPECT_EQ(store.load("other"), "two");
    // A file made readable by someone else is replaced by one that is not.
    chmod(path.c_str(), 0644);
    ASSERT_TRUE(store.save("accountPassword", "new"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(store.load("accountPassword"), "new");
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos);
}

TEST(FileCredentials, ADamagedFileReadsAsEmptyAndIsWrittenAfresh) {
    TempDir dir;
    platform::Log log(platform::Log::Echo::quiet);
    const auto path = dir.write("credentials.json", "{not json");
    platform::FileCredentials store(path, log);
    EXPECT_FALSE(store.load("accountPassword"));
    EXPECT_TRUE(log.contains("damaged"));
    ASSERT_TRUE(store.save("accountPassword", "x"));
    EXPECT_EQ(store.load("accountPassword"), "x");
}
