#include "PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

namespace assetgen {

namespace {

void appendBigEndian(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void appendChunk(Bytes& png, const char* type, std::span<const uint8_t> data) {
    appendBigEndian(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendBigEndian(png, uint32_t(crc32(0, &png[start], uInt(data.size() + 4))));
}

// One row of the surface as PNG samples: RGBA without cairo's premultiplied alpha
// (rounded as cairo's own PNG writer rounds it), or RGB where the picture is opaque.
void rowSamples(const uint8_t* row, int width, bool opaque, std::vector<uint8_t>& out) {
    out.clear();
    for (int x = 0; x < width; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, row + size_t(x) * 4, 4);
        const uint32_t alpha = pixel >> 24;
        const uint32_t rgb[3] = {pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF};
        for (const uint32_t c : rgb)
            out.push_back(opaque ? uint8_t(c) : alpha == 0 ? 0 : uint8_t((c * 255 + alpha / 2) / alpha));
        if (!opaque) out.push_back(uint8_t(alpha));
    }
}

bool isOpaque(const uint8_t* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
            if (pixel >> 24 != 0xFF) return false;
        }
    return true;
}

// The row under the filter (None, Sub, Up or Average) whose samples sum smallest as signed
// bytes, the rule libpng picks by. Paeth is never chosen: it costs a reader several times
// what the others cost, for pictures that pack about as small without it.
void appendFiltered(const std::vector<uint8_t>& row, const std::vector<uint8_t>& above, size_t bpp, Bytes& out) {
    std::array<std::vector<uint8_t>, 4> filtered;
    size_t best = 0;
    uint64_t bestSum = UINT64_MAX;
    for (size_t f = 0; f < filtered.size(); ++f) {
        std::vector<uint8_t>& candidate = filtered[f];
        candidate.resize(row.size());
        uint64_t sum = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0, up = above[i];
            const int predicted = f == 0 ? 0 : f == 1 ? left : f == 2 ? up : (left + up) / 2;
            candidate[i] = uint8_t(row[i] - predicted);
            sum += uint64_t(std::min<int>(candidate[i], 256 - candidate[i]));
        }
        if (sum < bestSum) {
            bestSum = sum;
            best = f;
        }
    }
    out.push_back(uint8_t(best));
    out.insert(out.end(), filtered[best].begin(), filtered[best].end());
}

}  // namespace

Bytes encodePng(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // As cairo's own writer does: a picture without a see-through pixel goes as RGB.
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 ||
                        isOpaque(data, width, height, stride);
    const size_t bpp = opaque ? 3 : 4;
    Bytes raw;
    std::vector<uint8_t> row, above(size_t(width) * bpp, 0);
    for (int y = 0; y < height; ++y) {
        rowSamples(data + size_t(y) * size_t(stride), width, opaque, row);
        appendFiltered(row, above, bpp, raw);
        std::swap(row, above);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
    packed.resize(packedSize);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    appendBigEndian(header, uint32_t(width));
    appendBigEndian(header, uint32_t(height));
    header.insert(header.end(), {8, uint8_t(opaque ? 2 : 6), 0, 0, 0});
    appendChunk(png, "IHDR", header);
    // The image data in chunks of 8 KiB: a reader that wants only the top rows reads and
    // checks only the chunks that hold them.
    constexpr size_t kDataChunkBytes = 8192;
    for (size_t at = 0; at < packed.size(); at += kDataChunkBytes)
        appendChunk(png, "IDAT", std::span(packed).subspan(at, std::min(kDataChunkBytes, packed.size() - at)));
    appendChunk(png, "IEND", {});
    return png;
}

bool holds(const std::filesystem::path& path, const Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return old == bytes;
}

bool writeIfChanged(const std::filesystem::path& path, const Bytes& bytes) {
    return holds(path, bytes) || writeFile(path, bytes);
}

bool writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace assetgen
