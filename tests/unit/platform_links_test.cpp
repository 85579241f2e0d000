#include <gtest/gtest.h>

#include "platform/desktop/DesktopLinks.h"
#include "support/FakeCommandRunner.h"
#include "support/TempDir.h"

using platform::DesktopLinks;

namespace {

struct LinkCase {
    std::string url;
    bool opened;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.url; }

class LinkSchemes : public testing::TestWithParam<LinkCase> {
protected:
    TempDir dir_;
    std::shared_ptr<fakes::FakeCommandRunner> runner_ = std::make_shared<fakes::FakeCommandRunner>();
    platform::Log log_{platform::Log::Echo::quiet};
};

TEST_P(LinkSchemes, onlyWebAndAppLinksReachTheOpener) {
    const auto& c = GetParam();
    DesktopLinks links(dir_.path(), runner_, log_);
    EXPECT_EQ(links.open(c.url), c.opened);
    if (c.opened) {
        ASSERT_EQ(runner_->calls.size(), 1u);
        EXPECT_EQ(runner_->calls[0].argv, (std::vector<std::string>{"xdg-open", c.url}));
        EXPECT_EQ(runner_->calls[0].wait, platform::CommandRunner::Wait::no);
    } else {
        EXPECT_TRUE(runner_->calls.empty());
        EXPECT_TRUE(log_.contains("refused"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, LinkSchemes,
    testing::Values(LinkCase{"http://x", true}, LinkCase{"https://x", true},
                    LinkCase{"HTTPS://example.org/privacy_policy?lang=fr#top", true},
                    LinkCase{"market://details?id=a.b", true}, LinkCase{"situps://", true},
                    LinkCase{"com.maker.app+v2-beta.x://open", true},
                    LinkCase{"file:///etc/passwd", false}, LinkCase{"FILE:///etc/passwd", false},
                    LinkCase{"javascript:alert(1)", false}, LinkCase{"javascript://%0Aalert(1)", false},
                    LinkCase{"data://text/html,<script>", false}, LinkCase{"; rm -rf /", false},
                    LinkCase{"", false}, LinkCase{"://x", false}, LinkCase{"1http://x", false},
                    LinkCase{"-http://x", false}, LinkCase{"ht tp://x", false},
                    LinkCase{"https://x y", false}, LinkCase{"https://x\n--help", false},
                    LinkCase{"mailto:someone@example.org", false}, LinkCase{"/usr/bin/xterm", false}));

class DesktopLinksTest : public testing::Test {
protected:
    DesktopLinks links() { return DesktopLinks(dir_.path(), runner_, log_); }

    TempDir dir_;
    std::shared_ptr<fakes::FakeCommandRunner> runner_ = std::make_shared<fakes::FakeCommandRunner>();
    platform::Log log_{platform::Log::Echo::quiet};
};

TEST_F(DesktopLinksTest, anOpenerThatCannotStartIsAFailure) {
    runner_->exitCodes["xdg-open"] = platform::CommandRunner::kNotStarted;
    EXPECT_FALSE(links().open("https://x"));
    EXPECT_TRUE(log_.contains("xdg-open"));
}

TEST_F(DesktopLinksTest, noAppIsInstalledWithoutTheDeveloperList) {
    EXPECT_FALSE(links().isAppInstalled("com.maker.situps"));
}

TEST_F(DesktopLinksTest, theDeveloperListNamesInstalledApps) {
    dir_.write("installed-apps.txt", "com.maker.situps\n  com.maker.squats \r\n\ncom.maker.plank");
    const auto l = links();
    EXPECT_TRUE(l.isAppInstalled("com.maker.situps"));
    EXPECT_TRUE(l.isAppInstalled("com.maker.squats"));
    EXPECT_TRUE(l.isAppInstalled("com.maker.plank"));
    EXPECT_FALSE(l.isAppInstalled("com.maker"));
    EXPECT_FALSE(l.isAppInstalled("com.maker.situps2"));
    EXPECT_FALSE(l.isAppInstalled(""));
}

}  // namespace
