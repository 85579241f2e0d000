#include "engine/render/PngFile.h"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/MappedFile.h"
#include "engine/render/UnclearedSurface.h"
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

struct Chunk {
    const uint8_t* type = nullptr;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    // A chunk that changes how pixels read: an RGB colour made transparent, or a critical
    // chunk unknown here.
    bool refused() const {
        return is("tRNS") || ((type[0] & 0x20) == 0 && !is("IHDR") && !is("PLTE") && !is("IDAT") && !is("IEND"));
    }
};

// The chunks of a file in order, each checked against its checksum as it is reached: what
// lies past the last one asked for is neither read nor checked.
class ChunkWalk {
  public:
    ChunkWalk(const uint8_t* file, size_t size) : file_(file), size_(size) {
        static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        at_ = size >= 8 && std::memcmp(file, signature, 8) == 0 ? 8 : size;
    }
    // The next chunk; none at the end of the file and for one cut short or damaged.
    std::optional<Chunk> next() {
        if (at_ + 12 > size_) return std::nullopt;
        Chunk c{file_ + at_ + 4, file_ + at_ + 8, bigEndian(file_ + at_)};
        if (c.length > size_ - at_ - 12 || crc32(0, c.type, uInt(c.length) + 4) != bigEndian(c.data + c.length))
            return std::nullopt;
        at_ += size_t(c.length) + 12;
        return c;
    }

  private:
    const uint8_t* file_;
    size_t size_, at_;
};

// The header, and the chunks up to the first of image data, which is returned: none when
// the file is damaged or not of a kind read here.
std::optional<Chunk> openImageData(ChunkWalk& walk, Header& header) {
    std::optional<Chunk> c = walk.next();
    if (!c || !c->is("IHDR") || !readHeader(c->data, c->length, header)) return std::nullopt;
    while ((c = walk.next()) && !c->is("IDAT"))
        if (c->is("IEND") || c->refused()) return std::nullopt;
    return c;
}

// The image data joined, from its first chunk to the end of the file, every chunk checked.
bool joinImageData(ChunkWalk& walk, const Chunk& first, std::vector<uint8_t>& compressed) {
    compressed.assign(first.data, first.data + first.length);
    for (std::optional<Chunk> c = walk.next(); c; c = walk.next()) {
        if (c->is("IEND")) return true;
        if (c->is("IDAT")) compressed.insert(compressed.end(), c->data, c->data + c->length);
        else if (c->refused()) return false;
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

// One row of RGBA samples as ARGB pixels, written at `out`: elsewhere, or at or before them
// in the same buffer, as each step reads its samples before it writes over any of them.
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

// One row of RGB samples as opaque ARGB pixels, written at `out`: elsewhere, or at or after
// them in the same buffer, as the pixels go last to first.
void rgbToArgb(const uint8_t* in, uint8_t* out, size_t width) {
    for (size_t x = width; x-- > 0;) {
        const uint8_t* p = in + x * 3;
        const uint32_t v = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        std::memcpy(out + x * 4, &v, 4);
    }
}

// The rows of image data one after another, inflated from its chunks as they are needed:
// those past the last row asked for are neither read nor checked. As the zlib checksum
// covers the whole stream, the deflate data past the zlib header is inflated raw, without
// computing one.
class RowInflater {
  public:
    RowInflater(ChunkWalk& walk, const Chunk& first) : walk_(walk) {
        // The header, read from the first chunk: deflate within a window of at most 32 KiB, its
        // check bits, no preset dictionary. Data that cannot be read is refused by next().
        if (first.length < 2) return;
        const unsigned method = first.data[0], flags = first.data[1];
        if ((method & 0x0F) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0 || (flags & 0x20) != 0)
            return;
        if (inflateInit2(&stream_, -15) != Z_OK) return;
        open_ = true;
        stream_.next_in = const_cast<Bytef*>(first.data + 2);
        stream_.avail_in = first.length - 2;
    }
    ~RowInflater() {
        if (open_) inflateEnd(&stream_);
    }
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    // Fills `row` with the next `bytes` of inflated data; false when the data ends first or is damaged.
    bool next(uint8_t* row, size_t bytes) {
        if (!open_) return false;
        stream_.next_out = row;
        stream_.avail_out = uInt(bytes);
        while (stream_.avail_out > 0) {
            while (stream_.avail_in == 0) {
                const std::optional<Chunk> c = walk_.next();
                if (!c || !c->is("IDAT")) return false;
                stream_.next_in = const_cast<Bytef*>(c->data);
                stream_.avail_in = c->length;
            }
            const int code = inflate(&stream_, Z_NO_FLUSH);
            if (code == Z_STREAM_END) return stream_.avail_out == 0;
            if (code != Z_OK) return false;
        }
        return true;
    }

  private:
    ChunkWalk& walk_;
    z_stream stream_{};
    bool open_ = false;
};

// The whole picture, its data inflated in one call and its stream checked to the end; of
// each row, the left `readW` pixels are read into the surface.
SDL_Surface* decodeWhole(ChunkWalk& walk, const Chunk& first, const Header& h, size_t readW) {
    std::vector<uint8_t> compressed;
    if (!joinImageData(walk, first, compressed)) return nullptr;
    const size_t bpp = size_t(h.bytesPerPixel), rowBytes = size_t(h.width) * bpp, height = h.height;
    const size_t rawBytes = height * (rowBytes + 1), pixelBytes = size_t(h.width) * height * 4;
    // One buffer holds the inflated rows and then, in their place, the surface's pixels:
    // no second picture-sized block to allocate and clear. Every byte is written by the
    // inflater before it is read.
    std::unique_ptr<uint8_t, void (*)(void*)> buffer(static_cast<uint8_t*>(SDL_malloc(std::max(rawBytes, pixelBytes))),
                                                     SDL_free);
    if (!buffer) return nullptr;
    std::string why;
    const platform::DeflateLibrary* deflate = platform::DeflateLibrary::get(why);
    if (!deflate) return nullptr;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(deflate->allocDecompressor(),
                                                                                         deflate->freeDecompressor);
    size_t produced = 0;
    if (!inflater ||
        deflate->zlibDecompress(inflater.get(), compressed.data(), compressed.size(), buffer.get(), rawBytes,
                                &produced) != LIBDEFLATE_SUCCESS ||
        produced != rawBytes)
        return nullptr;

    uint8_t* raw = buffer.get();
    const size_t w = h.width, readBytes = readW * bpp;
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
    SDL_Surface* out = surfaceTakingPixels(raw, int(readW), int(height), int(w) * 4);
    if (out) buffer.release();
    return out;
}

// The top `height` rows, the left `readW` pixels of each, inflated a row at a time into
// two rows' room and written straight to a surface of that size: what lies below is
// neither inflated nor checked.
SDL_Surface* decodeTop(ChunkWalk& walk, const Chunk& first, const Header& h, size_t height, size_t readW) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> out(unclearedSurface(int(readW), int(height)),
                                                             SDL_FreeSurface);
    if (!out) return nullptr;
    RowInflater inflater(walk, first);
    const size_t bpp = size_t(h.bytesPerPixel), rowBytes = size_t(h.width) * bpp, readBytes = readW * bpp;
    // Each row as it stands in the data, its filter byte first; the row above the first is zeros.
    std::vector<uint8_t> rooms(2 * (rowBytes + 1), 0);
    uint8_t *row = rooms.data(), *above = row + rowBytes + 1;
    for (size_t y = 0; y < height; ++y) {
        // A filter takes a sample from the left of it or above it, never from its right, so
        // the left part of each row is undone from the left parts alone.
        if (!inflater.next(row, rowBytes + 1) || !unfilter(row[0], row + 1, above + 1, readBytes, bpp))
            return nullptr;
        uint8_t* pixels = static_cast<uint8_t*>(out->pixels) + y * size_t(out->pitch);
        if (bpp == 4) rgbaToArgb(row + 1, pixels, readW);
        else rgbToArgb(row + 1, pixels, readW);
        std::swap(row, above);
    }
    return out.release();
}

}  // namespace

SDL_Surface* decodePlainPng(const std::string& path) { return decodePlainPngTop(path, 1, 1); }

SDL_Surface* decodePlainPngTop(const std::string& path, uint32_t parts, uint32_t whole, uint32_t leftParts,
                               uint32_t across) {
    const MappedFile file(path);
    if (!file.data()) return nullptr;
    ChunkWalk walk(file.data(), file.size());
    Header h;
    const std::optional<Chunk> first = openImageData(walk, h);
    if (!first) return nullptr;
    if (whole == 0 || parts == 0 || parts > whole || h.height % whole != 0) return nullptr;
    if (across == 0 || leftParts == 0 || leftParts > across || h.width % across != 0) return nullptr;
    const size_t height = size_t(h.height) / whole * parts, readW = size_t(h.width) / across * leftParts;
    return height == h.height ? decodeWhole(walk, *first, h, readW) : decodeTop(walk, *first, h, height, readW);
}

}  // namespace engine
