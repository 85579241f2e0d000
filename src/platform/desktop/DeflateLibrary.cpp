/*
 * Looks up three libdeflate functions in the shared object at run time and keeps them as function
 * pointers; get() runs open() through loadOnce.
 */
#include "platform/desktop/DeflateLibrary.h"

#include "platform/desktop/SharedObject.h"

namespace platform {

std::unique_ptr<DeflateLibrary> DeflateLibrary::open(std::string& error) {
    SharedObject library("libdeflate.so.0");
    std::unique_ptr<DeflateLibrary> d(new DeflateLibrary);
    // Handed out only when all three names were found, so callers need not test single pointers.
    const bool all = library.opened() && library.resolve("libdeflate_alloc_decompressor", d->allocDecompressor) &&
                     library.resolve("libdeflate_free_decompressor", d->freeDecompressor) &&
                     library.resolve("libdeflate_zlib_decompress", d->zlibDecompress);
    if (!all) {
        error = library.error();
        return nullptr;
    }
    return d;
}

const DeflateLibrary* DeflateLibrary::get(std::string& error) { return loadOnce(&open, error); }

}  // namespace platform
