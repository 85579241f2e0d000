// The file form of protected storage, used where no secret store answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/desktop/FileCredentials.h"
#include "platform/desktop/SecretServiceCredentials.h"
#include "support/TempDir.h"

namespace {

// Keeps only the nine permission bits. A file that cannot be examined gives 0, so a missing file
// fails a comparison with 0600.
unsigned modeOf(const std::filesystem::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

}  // namespace

TEST(FileCredentials, KeepsSecretsInAFileOnlyTheUserCanReadAndNeverLogsThem) {
    TempDir dir;
    platform::Log log(platform::Log::Echo::quiet);
    // The folders in between do not exist yet, so the first save has to create them.
    const auto path = dir / "config/pushups/credentials.json";
    platform::FileCredentials store(path, log);
    EXPECT_FALSE(store.load("accountPassword"));
    ASSERT_TRUE(store.save("accountPassword", "s3cret"));
    ASSERT_TRUE(store.save("other", "two"));
    EXPECT_EQ(modeOf(path), 0600u);
    // A second object on the same path shows that the secret reached the disk and is not just held
    // in memory by the first.
    EXPECT_EQ(platform::FileCredentials(path, log).load("accountPassword"), "s3cret");
    // Saving one secret keeps the others in the file.
    EXPECT_EQ(store.load("other"), "two");
    // A file made readable by someone else is replaced by one that is not.
    chmod(path.c_str(), 0644);
    // Saving has to restore the narrow mode as well as the content; writing into the existing file
    // would by itself leave it at 0644.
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
    // Damage looks like an absent secret to the caller and is reported in the log, so the next
    // save can go ahead.
    EXPECT_FALSE(store.load("accountPassword"));
    EXPECT_TRUE(log.contains("damaged"));
    ASSERT_TRUE(store.save("accountPassword", "x"));
    EXPECT_EQ(store.load("accountPassword"), "x");
}

// Without a session bus the desktop keeps secrets in the user's config directory,
// and finds that out on the first secret, not when the app starts.
class DesktopCredentialsWithoutABus : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        // Without this address no session bus is named, which leads the desktop to the file form.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Points the config directory at the temporary folder, so the test does not touch the
        // user's own credentials file.
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    }
    void TearDown() override {
        // Both are removed first, so a variable that was not set before the test ends up unset
        // again; only saved ones return.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    TempDir config_;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DesktopCredentialsWithoutABus, chooseTheFileOnTheFirstSecretAndKeepItThere) {
    platform::Log log(platform::Log::Echo::quiet);
    const auto credentials = platform::makeDesktopCredentials(log);
    // Building the object must not search for a store yet. The first load below triggers the
    // search and the log line.
    EXPECT_FALSE(log.contains("credentials:")) << "no store is looked for before a secret is asked for";
    EXPECT_FALSE(credentials->load("accountPassword"));
    EXPECT_TRUE(log.contains("no secret store answers"));
    ASSERT_TRUE(credentials->save("accountPassword", "s3cret"));
    const auto file = config_ / "pushups/credentials.json";
    EXPECT_EQ(modeOf(file), 0600u);
    // Reading the file directly shows that the secret went there, not just that the same object
    // can return it.
    EXPECT_EQ(platform::FileCredentials(file, log).load("accountPassword"), "s3cret");
    EXPECT_EQ(credentials->load("accountPassword"), "s3cret");
}
