#pragma once
#include <filesystem>

namespace platform {

// Makes the entries of a directory durable, e.g. a file just renamed into it.
void syncDirectory(const std::filesystem::path& dir);

}  // namespace platform
