/*
 * Hands links to xdg-open and tells whether a desktop entry handles a URL scheme. open() passes a
 * link on only after isOpenable() has checked its form and scheme. isAppInstalled() works from
 * files alone: it goes through the directories in SchemeHandlerDirs and stops at the first
 * mimeinfo.cache, desktop entry or mimeapps.list that names the scheme. fromEnvironment() fills
 * those directories in search order, the user's own before the system's.
 */
#include "platform/desktop/DesktopLinks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Schemes that take the "scheme://" form but reach local files or run code.
constexpr std::array<std::string_view, 8> kRefusedSchemes = {"file", "javascript", "vbscript", "data",
                                                             "ftp",  "sftp",       "smb",      "nfs"};

bool isControl(char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
    // characters without the cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '.' || c == '-';
}

// Strips "\r" as well, so files with CRLF line ends read the same. A line of blanks gives an empty
// string.
std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// The directories of an XDG variable, or its defaults when it is unset or empty.
std::vector<std::filesystem::path> searchPath(const char* variable, const std::string& defaults) {
    const char* value = std::getenv(variable);
    std::stringstream list(value && *value ? value : defaults);
    std::vector<std::filesystem::path> dirs;
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty()) dirs.emplace_back(dir);
    return dirs;
}

// The variable's value when it is set and not empty, else the given path below HOME: with
// HOME=/home/me, ".config" becomes /home/me/.config.
std::filesystem::path homeDir(const char* variable, const char* belowHome) {
    if (const char* value = std::getenv(variable); value && *value) return value;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / belowHome;
}

// Whether a MimeType line ("a;b;c;") of a desktop entry lists the type.
bool listsType(const std::string& line, const std::string& type) {
    // Items are compared whole, so "x-scheme-handler/foobar" in the list does not answer for
    // "x-scheme-handler/foo".
    std::stringstream items(line.substr(line.find('=') + 1));
    for (std::string item; std::getline(items, item, ';');)
        if (trimmed(item) == type) return true;
    return false;
}

bool desktopEntryHandles(const std::filesystem::path& file, const std::string& type) {
    // A file that cannot be opened yields no lines and so counts as not handling the type.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("MimeType=") && listsType(line, type)) return true;
    return false;
}

// mimeinfo.cache and mimeapps.list both map a type to handlers as "type=a.desktop;b.desktop;";
// a mimeapps.list also removes associations, which do not count.
bool associationListsType(const std::filesystem::path& file, const std::string& type) {
    std::ifstream in(file);
    // Lines ahead of the first group header count. Each header then decides for the lines below
    // it, so counting resumes when another group follows the removed one.
    bool counting = true;
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.starts_with('[')) {
            counting = line != "[Removed Associations]";
            continue;
        }
        // The "=" keeps a type from matching a longer one that starts the same; "type=" with
        // nothing behind it names no handler.
        if (counting && line.starts_with(type + "=") && !trimmed(line.substr(type.size() + 1)).empty()) return true;
    }
    return false;
}

}  // namespace

SchemeHandlerDirs SchemeHandlerDirs::fromEnvironment() {
    SchemeHandlerDirs dirs;
    std::vector<std::filesystem::path> data{homeDir("XDG_DATA_HOME", ".local/share")};
    for (auto& dir : searchPath("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) data.push_back(dir);
    for (const auto& dir : data) dirs.applications.push_back(dir / "applications");
    dirs.mimeapps.push_back(homeDir("XDG_CONFIG_HOME", ".config"));
    for (auto& dir : searchPath("XDG_CONFIG_DIRS", "/etc/xdg")) dirs.mimeapps.push_back(dir);
    // A mimeapps.list may also lie beside the desktop entries; these places come last.
    for (const auto& dir : dirs.applications) dirs.mimeapps.push_back(dir);
    return dirs;
}

DesktopLinks::DesktopLinks(SchemeHandlerDirs handlerDirs, std::shared_ptr<CommandRunner> runner, Log& log)
    : handlerDirs_(std::move(handlerDirs)), runner_(std::move(runner)), log_(log) {}

bool DesktopLinks::isOpenable(std::string_view url) {
    const size_t end = url.find("://");
    // Refuses "mailto:someone", which has no "://", and "://host", whose scheme is empty.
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
        // Keeps a line break inside a refused link from splitting the log entry.
        std::replace_if(shown.begin(), shown.end(), isControl, '?');
        log_.line("links: refused to open \"" + shown + "\"");
        return false;
    }
    // Not waited for: some openers stay until the browser they started is closed.
    if (runner_->run({"xdg-open", url}, CommandRunner::Wait::no) != 0) {
        log_.line("links: xdg-open could not be started for " + url);
        return false;
    }
    // Tells only that the opener was started; what became of the link is not known here.
    log_.line("links: opened " + url);
    return true;
}

// The package id plays no part in the answer; the scheme alone decides.
bool DesktopLinks::isAppInstalled(const std::string&, const std::string& urlScheme) const {
    if (urlScheme.empty() || std::isalpha(static_cast<unsigned char>(urlScheme.front())) == 0 ||
        !std::all_of(urlScheme.begin(), urlScheme.end(), isSchemeChar))
        return false;
    // "myapp" is looked up as "x-scheme-handler/myapp".
    const std::string type = "x-scheme-handler/" + urlScheme;
    std::error_code ec;
    for (const auto& dir : handlerDirs_.applications) {
        // The cache is one file, so a hit there spares reading the desktop entries one by one.
        if (associationListsType(dir / "mimeinfo.cache", type)) return true;
        // With `ec` a missing or unreadable directory does not throw: its walk ends and the search
        // goes on with the next.
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".desktop" && desktopEntryHandles(it->path(), type)) return true;
        ec.clear();
    }
    for (const auto& dir : handlerDirs_.mimeapps)
        if (associationListsType(dir / "mimeapps.list", type)) return true;
    return false;
}

}  // namespace platform
