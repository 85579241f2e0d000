#pragma once
#include <libdeflate.h>

#include <memory>
#include <string>

namespace platform {

// libdeflate, opened when the first picture file is inflated: a start that draws from
// its picture cache inflates nothing and so maps none of it. Once opened it stays
// loaded for the rest of the run; any thread may ask for it.
class DeflateLibrary {
public:
    // The library, opened once for the whole process; null with the reason in `error`
    // when it cannot be loaded.
    static const DeflateLibrary* get(std::string& error);
    DeflateLibrary(const DeflateLibrary&) = delete;
    DeflateLibrary& operator=(const DeflateLibrary&) = delete;

    libdeflate_decompressor* (*allocDecompressor)() = nullptr;
    void (*freeDecompressor)(libdeflate_decompressor* d) = nullptr;
    libdeflate_result (*zlibDecompress)(libdeflate_decompressor* d, const void* in, size_t inBytes, void* out,
                                        size_t outBytes, size_t* produced) = nullptr;

private:
    DeflateLibrary() = default;
    static std::unique_ptr<DeflateLibrary> open(std::string& error);
};

}  // namespace platform
