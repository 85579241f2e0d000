#pragma once
#include <filesystem>

namespace platform {

// Makes the entries of a directory durable, e.g. a file just renamed into it.
void syncDirectory(const std::filesystem::path& dir);
// Makes a file's contents durable; false when it cannot be opened or the disk refuses.
bool syncFile(const std::filesystem::path& file);

}  // namespace platform
