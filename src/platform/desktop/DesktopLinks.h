#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Links.h"
#include "platform/Log.h"
#include "platform/desktop/CommandRunner.h"

namespace platform {

// Where the desktop keeps the handlers of URL schemes.
struct SchemeHandlerDirs {
    // Directories of desktop entries (each may hold a mimeinfo.cache).
    std::vector<std::filesystem::path> applications;
    // Directories that may hold a mimeapps.list.
    std::vector<std::filesystem::path> mimeapps;
    // The XDG base directories of the environment, with their defaults.
    static SchemeHandlerDirs fromEnvironment();
};

// Opens links with the desktop's opener, xdg-open.
class DesktopLinks final : public Links {
public:
    DesktopLinks(SchemeHandlerDirs handlerDirs, std::shared_ptr<CommandRunner> runner, Log& log);

    // Only web links and app links ("scheme://...") are opened; anything else is refused and logged.
    bool open(const std::string& url) override;
    // An app counts as installed when a desktop entry handles its URL scheme
    // (x-scheme-handler/<scheme>), by its own MimeType line, the mimeinfo cache or
    // an association in a mimeapps.list.
    bool isAppInstalled(const std::string& packageId, const std::string& urlScheme) const override;

    static bool isOpenable(std::string_view url);

private:
    SchemeHandlerDirs handlerDirs_;
    std::shared_ptr<CommandRunner> runner_;
    Log& log_;
};

}  // namespace platform
