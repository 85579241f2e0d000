#include "platform/desktop/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

std::optional<std::filesystem::path> homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return std::filesystem::path(entry->pw_dir);
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> DataDirectory::resolve(Log& log) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) return resolve(std::filesystem::path(xdg) / "pushups", log);
    const auto home = homeDirectory();
    if (!home) {
        log.line("data directory: neither XDG_DATA_HOME nor a home directory is known");
        return std::nullopt;
    }
    return resolve(*home / ".local" / "share" / "pushups", log);
}

std::optional<std::filesystem::path> DataDirectory::resolve(const std::filesystem::path& chosen, Log& log) {
    std::error_code error;
    std::filesystem::create_directories(chosen, error);
    if (error || !std::filesystem::is_directory(chosen)) {
        log.line("data directory: cannot create " + chosen.string() + (error ? ": " + error.message() : ""));
        return std::nullopt;
    }
    return chosen;
}

}  // namespace platform
