#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace engine {

// A whole file's bytes mapped read-only, for its reader to unmap; none where it cannot be
// mapped (missing, empty, unreadable). Only the pages read are brought in.
std::pair<void*, size_t> mapWholeFile(const std::string& path);

// A file mapped for as long as it lives.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const uint8_t* data() const { return static_cast<const uint8_t*>(bytes_.first); }
    size_t size() const { return bytes_.second; }

private:
    std::pair<void*, size_t> bytes_;
};

}  // namespace engine
