#include "platform/desktop/DesktopLinks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace platform {

namespace {

// Schemes that take the "scheme://" form but reach local files or run code.
constexpr std::array<std::string_view, 8> kRefusedSchemes = {"file", "javascript", "vbscript", "data",
                                                             "ftp",  "sftp",       "smb",      "nfs"};

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '.' || c == '-';
}

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

DesktopLinks::DesktopLinks(std::filesystem::path dataDir, std::shared_ptr<CommandRunner> runner, Log& log)
    : dataDir_(std::move(dataDir)), runner_(std::move(runner)), log_(log) {}

bool DesktopLinks::isOpenable(std::string_view url) {
    const size_t end = url.find("://");
    if (end == std::string_view::npos || end == 0) return false;
    const std::string_view scheme = url.substr(0, end);
    if (std::isalpha(static_cast<unsigned char>(scheme.front())) == 0) return false;
    if (!std::all_of(scheme.begin(), scheme.end(), isSchemeChar)) return false;
    // No blanks or control characters anywhere: the opener gets one clean link.
    if (std::any_of(url.begin(), url.end(), [](char c) { return c == ' ' || isControl(c); })) return false;
    std::string lowerScheme(scheme);
    for (char& c : lowerScheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(kRefusedSchemes.begin(), kRefusedSchemes.end(), lowerScheme) == kRefusedSchemes.end();
}

bool DesktopLinks::open(const std::string& url) {
    if (!isOpenable(url)) {
        std::string shown = url;
        std::replace_if(shown.begin(), shown.end(), isControl, '?');
        log_.line("links: refused to open \"" + shown + "\"");
        return false;
    }
    // Not waited for: some openers stay until the browser they started is closed.
    if (runner_->run({"xdg-open", url}, CommandRunner::Wait::no) != 0) {
        log_.line("links: xdg-open could not be started for " + url);
        return false;
    }
    log_.line("links: opened " + url);
    return true;
}

bool DesktopLinks::isAppInstalled(const std::string& packageId) const {
    std::ifstream list(dataDir_ / "installed-apps.txt");
    std::string line;
    while (std::getline(list, line))
        if (trimmed(line) == packageId) return !packageId.empty();
    return false;
}

}  // namespace platform
