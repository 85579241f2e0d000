/*
 * Picks the directory for the user's files and makes sure it exists. The overload without a path
 * only chooses one and leaves creating it to the other; failures of both end in refuse(), which
 * logs the reason and passes it to the caller.
 */
#include "platform/desktop/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

std::optional<std::filesystem::path> homeDirectory() {
    // An empty HOME counts as unset, and the password database is asked instead.
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return std::filesystem::path(entry->pw_dir);
    return std::nullopt;
}

std::nullopt_t refuse(Log& log, std::string* why, const std::string& reason) {
    log.line("data directory: " + reason);
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> DataDirectory::resolve(Log& log, std::string* why) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty value is not absolute either, so it falls through to the home directory like an
    // unset one.
    if (xdg && std::filesystem::path(xdg).is_absolute())
        return resolve(std::filesystem::path(xdg) / "pushups", log, why);
    const auto home = homeDirectory();
    if (!home) return refuse(log, why, "neither XDG_DATA_HOME nor a home directory is known");
    return resolve(*home / ".local" / "share" / "pushups", log, why);
}

std::optional<std::filesystem::path> DataDirectory::resolve(const std::filesystem::path& chosen, Log& log,
                                                            std::string* why) {
    std::error_code error;
    // A directory that is already there is no error, so later starts pass here too.
    std::filesystem::create_directories(chosen, error);
    if (error || !std::filesystem::is_directory(chosen))
        return refuse(log, why, "cannot create " + chosen.string() + (error ? ": " + error.message() : ""));
    return chosen;
}

}  // namespace platform
