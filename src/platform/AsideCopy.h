#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

// Where a file is kept aside: "<file>.<label>-<UTC time>" (e.g. "damaged"), with
// "-2", "-3"... added when a copy of that second exists already.
std::filesystem::path asideCopyPath(const std::filesystem::path& file, std::string_view label, int64_t wallSeconds);

}  // namespace platform
