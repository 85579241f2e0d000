#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Links.h"
#include "platform/Log.h"
#include "platform/desktop/CommandRunner.h"

namespace platform {

// Opens links with the desktop's opener, xdg-open.
class DesktopLinks final : public Links {
public:
    DesktopLinks(std::filesystem::path dataDir, std::shared_ptr<CommandRunner> runner, Log& log);

    // Only web links and app links ("scheme://...") are opened; anything else is refused and logged.
    bool open(const std::string& url) override;
    // A desktop has no other apps of the maker. As a developer aid, the ids listed
    // in "installed-apps.txt" of the data directory (one a line) count as installed,
    // so the installed branch of the app can be tried.
    bool isAppInstalled(const std::string& packageId) const override;

    static bool isOpenable(std::string_view url);

private:
    std::filesystem::path dataDir_;
    std::shared_ptr<CommandRunner> runner_;
    Log& log_;
};

}  // namespace platform
