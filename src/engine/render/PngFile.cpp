#include "engine/render/PngFile.h"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/desktop/DeflateLibrary.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

constexpr uint32_t kLargestSide = 1u << 14;

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct Header {
    uint32_t width = 0, height = 0;
    int bytesPerPixel = 0;  // 3 for RGB, 4 for RGBA
};

// The IHDR fields, when they name a kind this decoder reads.
bool readHeader(const uint8_t* data, uint32_t length, Header& h) {
    if (length != 13) return false;
    h.width = bigEndian(data);
    h.height = bigEndian(data + 4);
    const uint8_t depth = data[8], colour = data[9], compression = data[10], filter = data[11], interlace = data[12];
    if (h.width == 0 || h.height == 0 || h.width > kLargestSide || h.height > kLargestSide) return false;
    if (depth != 8 || compression != 0 || filter != 0 || interlace != 0) return false;
    if (colour == 2) h.bytesPerPixel = 3;
    else if (colour == 6) h.bytesPerPixel = 4;
    else return false;
    return true;
}

// The chunks of the file: its header, and its image data joined. False for a damaged
// file or one with a chunk that changes how pixels read (transparency of RGB, an unknown
// critical chunk).
bool readChunks(const std::vector<uint8_t>& file, Header& header, std::vector<uint8_t>& compressed) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) return false;
    bool sawHeader = false;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian(&file[at]);
        if (length > file.size() - at - 12) return false;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = type + 4;
        if (crc32(0, type, uInt(length) + 4) != bigEndian(data + length)) return false;
        const auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!sawHeader) {
            if (!is("IHDR") || !readHeader(data, length, header)) return false;
            sawHeader = true;
        } else if (is("IDAT")) {
            compressed.insert(compressed.end(), data, data + length);
        } else if (is("IEND")) {
            return !compressed.empty();
        } else if (is("tRNS") || (!is("PLTE") && (type[0] & 0x20) == 0)) {
            return false;  // an RGB colour made transparent, or a critical chunk unknown here
        }
        at += size_t(length) + 12;
    }
    return false;
}

// Each filter is undone a whole pixel at a time: its samples depend on the pixel before
// them (left), so a row cannot be done in wider steps except under the Up filter.
#if defined(__SSE2__)
template <size_t bpp>
__m128i loadPixel(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, bpp);
    return _mm_cvtsi32_si128(int(v));
}

template <size_t bpp>
void storePixel(uint8_t* p, __m128i v) {
    const uint32_t bits = uint32_t(_mm_cvtsi128_si32(v));
    std::memcpy(p, &bits, bpp);
}

template <size_t bpp>
void unsub(uint8_t* row, size_t length) {
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i + bpp <= length; i += bpp) {
        a = _mm_add_epi8(loadPixel<bpp>(row + i), a);
        storePixel<bpp>(row + i, a);
    }
}

void unup(uint8_t* row, const uint8_t* above, size_t length) {
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
    }
    for (; i < length; ++i) row[i] = uint8_t(row[i] + above[i]);
}

template <size_t bpp>
void unaverage(uint8_t* row, const uint8_t* above, size_t length) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i + bpp <= length; i += bpp) {
        const __m128i b = loadPixel<bpp>(above + i);
        // The mean rounded down: the rounded-up one less the bit that made the sum odd.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(loadPixel<bpp>(row + i), mean);
        storePixel<bpp>(row + i, a);
    }
}

// Paeth for whole pixels at once: the four (or three) samples of a pixel in 16-bit lanes,
// so the choice of neighbour is made without a branch.
template <size_t bpp>
void unpaeth(uint8_t* row, const uint8_t* above, size_t length) {
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xFF);
    const auto load = [&](const uint8_t* p) { return _mm_unpacklo_epi8(loadPixel<bpp>(p), zero); };
    const auto magnitude = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    const auto choose = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    __m128i a = zero, c = zero;
    for (size_t i = 0; i + bpp <= length; i += bpp) {
        const __m128i b = load(above + i);
        const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        const __m128i pa = magnitude(bc), pb = magnitude(ac), pc = magnitude(_mm_add_epi16(bc, ac));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        // Ties go to the left sample, then to the one above.
        const __m128i nearest = choose(_mm_cmpeq_epi16(smallest, pa), a, choose(_mm_cmpeq_epi16(smallest, pb), b, c));
        a = _mm_and_si128(_mm_add_epi16(load(row + i), nearest), low);
        storePixel<bpp>(row + i, _mm_packus_epi16(a, zero));
        c = b;
    }
}
#else
template <size_t bpp>
void unsub(uint8_t* row, size_t length) {
    for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
}

void unup(uint8_t* row, const uint8_t* above, size_t length) {
    for (size_t i = 0; i < length; ++i) row[i] = uint8_t(row[i] + above[i]);
}

template <size_t bpp>
void unaverage(uint8_t* row, const uint8_t* above, size_t length) {
    for (size_t i = 0; i < bpp; ++i) row[i] = uint8_t(row[i] + above[i] / 2);
    for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + (row[i - bpp] + above[i]) / 2);
}

template <size_t bpp>
void unpaeth(uint8_t* row, const uint8_t* above, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        row[i] = uint8_t(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
    }
}
#endif

template <size_t bpp>
bool unfilterPixels(uint8_t filter, uint8_t* row, const uint8_t* above, size_t length) {
    switch (filter) {
        case 0: return true;
        case 1: unsub<bpp>(row, length); return true;
        case 2: unup(row, above, length); return true;
        case 3: unaverage<bpp>(row, above, length); return true;
        case 4: unpaeth<bpp>(row, above, length); return true;
        default: return false;
    }
}

// Undoes one row's filter in place; `above` is the row before, already undone (zeros for the first).
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, size_t length, size_t bpp) {
    return bpp == 4 ? unfilterPixels<4>(filter, row, above, length) : unfilterPixels<3>(filter, row, above, length);
}

// One row of RGBA samples as ARGB pixels, written at `out`, which lies at or before them
// in the same buffer: each step reads its samples before it writes over any of them.
void rgbaToArgb(const uint8_t* in, uint8_t* out, size_t width) {
    size_t x = 0;
#if defined(__SSE2__)
    // Read as little-endian words the samples are ABGR: red and blue change places.
    const __m128i greenAlpha = _mm_set1_epi32(int(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
        const __m128i redBlue = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                             _mm_slli_epi32(_mm_and_si128(p, low), 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_or_si128(_mm_and_si128(p, greenAlpha), redBlue));
    }
#endif
    for (; x < width; ++x) {
        const uint8_t* p = in + x * 4;
        const uint32_t v = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        std::memcpy(out + x * 4, &v, 4);
    }
}

// One row of RGB samples as opaque ARGB pixels, written at `out`, which lies at or after
// them in the same buffer: the pixels go last to first.
void rgbToArgb(const uint8_t* in, uint8_t* out, size_t width) {
    for (size_t x = width; x-- > 0;) {
        const uint8_t* p = in + x * 3;
        const uint32_t v = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        std::memcpy(out + x * 4, &v, 4);
    }
}

}  // namespace

namespace {

// The first `bytes` bytes of the zlib stream, inflated and stopped there: what lies
// beyond is neither inflated nor checked. As its checksum covers the whole stream, the
// deflate data past the zlib header is inflated raw, without computing one.
bool inflateStart(const std::vector<uint8_t>& compressed, uint8_t* out, size_t bytes) {
    if (compressed.size() < 2 || compressed.size() > UINT32_MAX || bytes > UINT32_MAX) return false;
    // The header: deflate within a window of at most 32 KiB, its check bits, no preset dictionary.
    const unsigned method = compressed[0], flags = compressed[1];
    if ((method & 0x0F) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0 || (flags & 0x20) != 0)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(compressed.data() + 2);
    stream.avail_in = uInt(compressed.size() - 2);
    stream.next_out = out;
    stream.avail_out = uInt(bytes);
    int code = Z_OK;
    while (code == Z_OK && stream.avail_out > 0) code = inflate(&stream, Z_NO_FLUSH);
    const bool filled = stream.avail_out == 0 && (code == Z_OK || code == Z_STREAM_END);
    inflateEnd(&stream);
    return filled;
}

}  // namespace

SDL_Surface* decodePlainPng(const std::string& path) { return decodePlainPngTop(path, 1, 1); }

SDL_Surface* decodePlainPngTop(const std::string& path, uint32_t parts, uint32_t whole, uint32_t leftParts,
                               uint32_t across) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size <= 0) return nullptr;
    std::vector<uint8_t> file(static_cast<size_t>(size));
    if (!in.seekg(0) || !in.read(reinterpret_cast<char*>(file.data()), size)) return nullptr;
    Header h;
    std::vector<uint8_t> compressed;
    if (!readChunks(file, h, compressed)) return nullptr;
    if (whole == 0 || parts == 0 || parts > whole || h.height % whole != 0) return nullptr;
    if (across == 0 || leftParts == 0 || leftParts > across || h.width % across != 0) return nullptr;
    const uint32_t height = h.height / whole * parts;

    const size_t bpp = size_t(h.bytesPerPixel), rowBytes = size_t(h.width) * bpp;
    const size_t rawBytes = height * (rowBytes + 1), pixelBytes = size_t(h.width) * height * 4;
    // One buffer holds the inflated rows and then, in their place, the surface's pixels:
    // no second picture-sized block to allocate and clear. Every byte is written by the
    // inflater before it is read.
    std::unique_ptr<uint8_t, void (*)(void*)> buffer(static_cast<uint8_t*>(SDL_malloc(std::max(rawBytes, pixelBytes))),
                                                     SDL_free);
    if (!buffer) return nullptr;
    if (height == h.height) {
        // The whole picture in one call, its stream checked to the end.
        std::string why;
        const platform::DeflateLibrary* deflate = platform::DeflateLibrary::get(why);
        if (!deflate) return nullptr;
        std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
            deflate->allocDecompressor(), deflate->freeDecompressor);
        size_t produced = 0;
        if (!inflater ||
            deflate->zlibDecompress(inflater.get(), compressed.data(), compressed.size(), buffer.get(), rawBytes,
                                    &produced) != LIBDEFLATE_SUCCESS ||
            produced != rawBytes)
            return nullptr;
    } else if (!inflateStart(compressed, buffer.get(), rawBytes)) {
        return nullptr;
    }

    uint8_t* raw = buffer.get();
    const size_t w = h.width;
    // The pixels read: a filter takes a sample from the left of it or above it, never from
    // its right, so the left part of each row is undone from the left parts alone.
    const size_t readW = w / across * leftParts, readBytes = readW * bpp;
    const auto row = [&](size_t y) { return raw + y * (rowBytes + 1) + 1; };
    const auto pixels = [&](size_t y) { return raw + y * w * 4; };
    const std::vector<uint8_t> zeros(rowBytes, 0);
    // Each pixel moves to its place as ARGB: RGBA pixels only move towards the start of
    // the buffer, so each row goes once the row below it has been undone, while it is
    // still in the cache; RGB pixels only move towards its end, so they go last to first.
    for (size_t y = 0; y < height; ++y) {
        if (!unfilter(row(y)[-1], row(y), y > 0 ? row(y - 1) : zeros.data(), readBytes, bpp)) return nullptr;
        if (bpp == 4 && y > 0) rgbaToArgb(row(y - 1), pixels(y - 1), readW);
    }
    if (bpp == 4) rgbaToArgb(row(height - 1), pixels(height - 1), readW);
    else
        for (size_t y = height; y-- > 0;) rgbToArgb(row(y), pixels(y), readW);
    // Rows keep the whole width apart: the surface's rows are the left parts of the picture's.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(raw, int(readW), int(height), 32, int(w) * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // The surface frees the pixels with itself.
    out->flags &= ~Uint32(SDL_PREALLOC);
    buffer.release();
    return out;
}

}  // namespace engine
