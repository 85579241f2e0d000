/*
 * Checks which links DesktopLinks hands to xdg-open and how it decides that another app is
 * installed. A fake command runner records the commands, so a test can compare the exact arguments
 * or see that nothing was run. The installed-app test writes desktop entries, a MIME cache and
 * mimeapps.list files into a temporary directory, then asks about them by URL scheme.
 */
#include <gtest/gtest.h>

#include "platform/desktop/DesktopLinks.h"
#include "support/FakeCommandRunner.h"
#include "support/TempDir.h"

using platform::DesktopLinks;
using platform::SchemeHandlerDirs;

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
    DesktopLinks links(SchemeHandlerDirs{}, runner_, log_);
    EXPECT_EQ(links.open(c.url), c.opened);
    if (c.opened) {
        ASSERT_EQ(runner_->calls.size(), 1u);
        EXPECT_EQ(runner_->calls[0].argv, (std::vector<std::string>{"xdg-open", c.url}));
        // Opening a link must not hold the app up until the opener exits.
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
    // Desktop entries under apps/ and sub/, mimeapps.list files under config/ and apps/.
    DesktopLinks links() {
        // The "missing" folder is never created, so the lookup has to get past a directory that
        // does not exist.
        return DesktopLinks(SchemeHandlerDirs{{dir_ / "apps", dir_ / "missing"}, {dir_ / "config", dir_ / "apps"}},
                            runner_, log_);
    }

    TempDir dir_;
    std::shared_ptr<fakes::FakeCommandRunner> runner_ = std::make_shared<fakes::FakeCommandRunner>();
    platform::Log log_{platform::Log::Echo::quiet};
};

TEST_F(DesktopLinksTest, anOpenerThatCannotStartIsAFailure) {
    runner_->exitCodes["xdg-open"] = platform::CommandRunner::kNotStarted;
    EXPECT_FALSE(links().open("https://x"));
    EXPECT_TRUE(log_.contains("xdg-open"));
}

TEST_F(DesktopLinksTest, anAppIsInstalledWhenTheDesktopHandlesItsScheme) {
    EXPECT_FALSE(links().isAppInstalled("com.maker.situps", "situps"));
    // The entry lies one folder down, so the search has to descend, and the scheme is the second
    // item of a list.
    dir_.write("apps/sub/situps.desktop", "[Desktop Entry]\nName=S\nMimeType=text/plain; x-scheme-handler/situps;\n");
    // "idle" has a key but no handler after it, which counts as not installed.
    dir_.write("apps/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/squats=squats.desktop;\nx-scheme-handler/idle=\n");
    // A scheme named under Removed Associations must not count as handled, so "yoga" stays false.
    dir_.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/plank=plank.desktop\n"
                                       "[Removed Associations]\nx-scheme-handler/yoga=yoga.desktop;\n");
    dir_.write("apps/mimeapps.list", "[Added Associations]\nx-scheme-handler/abs=abs.desktop;\n");
    const auto l = links();
    struct Case {
        const char* scheme;
        bool installed;
    };
    // Schemes match whole: "situp" and "situps2" fail beside "situps". "text/plain" is in the
    // desktop entry, but as a plain MIME type and not a scheme handler.
    for (const Case& c : std::vector<Case>{{"situps", true}, {"squats", true}, {"plank", true}, {"abs", true},
                                           {"yoga", false}, {"idle", false}, {"situp", false}, {"situps2", false},
                                           {"text/plain", false}, {"", false}, {"../apps", false}})
        EXPECT_EQ(l.isAppInstalled("com.maker." + std::string(c.scheme), c.scheme), c.installed) << c.scheme;
}

}  // namespace
