#include "PngFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace assetgen {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Bytes encodePng(cairo_surface_t* surface) {
    Bytes out;
    cairo_surface_flush(surface);
    cairo_surface_write_to_png_stream(surface, appendBytes, &out);
    return out;
}

bool writeIfChanged(const std::filesystem::path& path, const Bytes& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace assetgen
