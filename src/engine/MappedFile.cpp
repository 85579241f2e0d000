/*
 * Maps a whole file read-only and unmaps it when its MappedFile goes; any failure leaves a null
 * pointer with size 0.
 */
#include "engine/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::pair<void*, size_t> mapWholeFile(const std::string& path) {
    std::pair<void*, size_t> bytes{nullptr, 0};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st {};
    // An empty file is skipped because mmap rejects a length of zero.
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        // The mapping outlives the descriptor, which can be closed at once.
        void* at = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) bytes = {at, size_t(st.st_size)};
    }
    ::close(fd);
    return bytes;
}

MappedFile::MappedFile(const std::string& path) : bytes_(mapWholeFile(path)) {}

MappedFile::~MappedFile() {
    if (bytes_.first) munmap(bytes_.first, bytes_.second);
}

}  // namespace engine
