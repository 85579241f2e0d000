#pragma once
#include <filesystem>

#include "platform/Log.h"

namespace platform {

// A JSON file is written whole to "<file>.tmp" and then renamed over the file. A write
// cut short by a kill or a power loss leaves the ".tmp" beside it. Before the file is
// read, such a leftover is settled: a complete document reached the disk before the
// rename and is the newest one, so it becomes the file; anything else is removed.
enum class Leftover { none, used, removed, stuck };
// Logged when a log is given.
Leftover settleLeftover(const std::filesystem::path& file, Log* log);

}  // namespace platform
