/*
 * Builds the complete desktop platform in a temporary folder and checks that its services exist,
 * follow the options and keep their data there. A second platform over the same folder then has to
 * find what the first one saved.
 */
#include <gtest/gtest.h>

#include "platform/desktop/DesktopPlatform.h"
#include "support/TempDir.h"

namespace {

TEST(DesktopPlatform, everyServiceIsThereAndKeepsItsFilesInTheDataDirectory) {
    TempDir data;
    platform::Log log(platform::Log::Echo::quiet);
    const platform::DesktopOptions options{data.path().string(), data.path().string(), 540, 960,
                                           platform::DeviceKind::tablet, "it_IT", false};
    {
        auto p = platform::makeDesktopPlatform(options, log);
        // Stops at a missing service, since the lines below use several of these pointers.
        ASSERT_TRUE(p.clock && p.device && p.audio && p.vibration && p.proximity && p.notifications &&
                    p.preferences && p.links && p.gameServices);
        EXPECT_EQ(p.device->screenWidthPx(), 540);
        EXPECT_EQ(p.device->locale().country, "IT");
        EXPECT_FALSE(p.proximity->available());
        p.preferences->setBool("app", "gdpr_result", true);
    }
    EXPECT_TRUE(std::filesystem::exists(data / "preferences.json"));
    EXPECT_TRUE(std::filesystem::exists(data / "gameservices.json"));
    // The first platform was destroyed with the block above, so this value can only come from the
    // folder.
    EXPECT_EQ(platform::makeDesktopPlatform(options, log).preferences->getBool("app", "gdpr_result"), true);
}

}  // namespace
