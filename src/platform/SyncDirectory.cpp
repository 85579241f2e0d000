/*
 * Flushes a directory or a file to disk through a short-lived read-only descriptor.
 */
#include "platform/SyncDirectory.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

void syncDirectory(const std::filesystem::path& dir) {
    // The parent path of a bare file name is empty, which here means the current directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool syncFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace platform
