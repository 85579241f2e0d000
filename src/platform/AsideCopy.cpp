/*
 * Builds a name from the file, a label and a UTC stamp, then tries numbered endings until one is
 * free; it creates nothing itself.
 */
#include "platform/AsideCopy.h"

#include <ctime>
#include <string>

namespace platform {

std::filesystem::path asideCopyPath(const std::filesystem::path& file, std::string_view label, int64_t wallSeconds) {
    const std::time_t t = static_cast<std::time_t>(wallSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + "." + std::string(label) + "-" + stamp;
    std::filesystem::path copy = base;
    std::error_code ec;
    // A failed check also yields false, which ends the loop with the current name.
    for (int n = 2; std::filesystem::exists(copy, ec); ++n) copy = base + "-" + std::to_string(n);
    return copy;
}

}  // namespace platform
