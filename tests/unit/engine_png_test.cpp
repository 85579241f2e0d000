// The app's own PNG reader: every picture the generator wrote reads to the same pixels
// as through SDL_image, and any other kind of file, or a damaged one, is left to it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/render/PngFile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::decodePlainPng;
using engine::decodePlainPngTop;

namespace {

fs::path assetDir() {
    if (const char* env = std::getenv("PUSHUPS_ASSETS"); env && *env) return env;
    return PUSHUPS_TEST_ASSET_DIR;
}

SDL_Surface* throughSdlImage(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

// The top `rows` rows of a surface, as a surface of their own.
SDL_Surface* topLeft(SDL_Surface* s, int rows, int columns) {
    SDL_Surface* top = SDL_CreateRGBSurfaceWithFormat(0, columns, rows, 32, s->format->format);
    for (int y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(top->pixels) + y * top->pitch, static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(columns) * 4);
    return top;
}

// The first row and column where two surfaces differ, or "" when their pixels are the same.
std::string difference(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h)
        return "size " + std::to_string(a->w) + "x" + std::to_string(a->h) + " vs " + std::to_string(b->w) + "x" +
               std::to_string(b->h);
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x)
            if (ra[x] != rb[x]) return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
    return "";
}

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Where the data of each chunk of `type` starts, and its length, in file order.
std::vector<std::pair<size_t, uint32_t>> chunksOf(const std::vector<uint8_t>& png, const char* type) {
    std::vector<std::pair<size_t, uint32_t>> found;
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + bigEndian(&png[at]))
        if (std::memcmp(&png[at + 4], type, 4) == 0) found.emplace_back(at + 8, bigEndian(&png[at]));
    return found;
}

// Where the data of the first chunk of `type` starts, and its length.
std::pair<size_t, uint32_t> chunk(const std::vector<uint8_t>& png, const char* type) {
    const auto found = chunksOf(png, type);
    if (!found.empty()) return found.front();
    ADD_FAILURE() << "no " << type << " chunk";
    return {0, 0};
}

// Writes the chunk's checksum again after its data was changed, so only the change is wrong.
void resealChunk(std::vector<uint8_t>& png, const char* type) {
    const auto [data, length] = chunk(png, type);
    const uint32_t crc = libdeflate_crc32(0, &png[data - 4], size_t(length) + 4);
    for (int i = 0; i < 4; ++i) png[data + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
}

void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    const auto appendNumber = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) png.push_back(uint8_t(v >> (24 - 8 * i)));
    };
    appendNumber(uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendNumber(libdeflate_crc32(0, &png[start], data.size() + 4));
}

// A PNG of the rows given as they stand in the file: a filter byte, then the filtered
// samples; its image data in chunks of `chunkBytes` (the last one shorter), all in one by default.
std::vector<uint8_t> pngOf(uint32_t width, uint32_t height, uint8_t colourType, const std::vector<uint8_t>& rows,
                           size_t chunkBytes = SIZE_MAX) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    for (uint32_t v : {width, height})
        for (int i = 0; i < 4; ++i) header.push_back(uint8_t(v >> (24 - 8 * i)));
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    libdeflate_compressor* deflater = libdeflate_alloc_compressor(6);
    std::vector<uint8_t> compressed(libdeflate_zlib_compress_bound(deflater, rows.size()));
    compressed.resize(libdeflate_zlib_compress(deflater, rows.data(), rows.size(), compressed.data(), compressed.size()));
    libdeflate_free_compressor(deflater);
    for (size_t at = 0; at < compressed.size(); at += chunkBytes) {
        const auto from = compressed.begin() + long(at);
        appendChunk(png, "IDAT", {from, from + long(std::min(chunkBytes, compressed.size() - at))});
    }
    appendChunk(png, "IEND", {});
    return png;
}

// Rows of random samples (eight levels a channel, so that ties between neighbours come up
// often), each row under the filter its index gives in turn.
std::vector<uint8_t> randomFilteredRows(uint32_t width, uint32_t height, uint32_t bytesPerPixel, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < height; ++y) {
        rows.push_back(uint8_t(y % 5));
        for (uint32_t i = 0; i < width * bytesPerPixel; ++i) rows.push_back(uint8_t(random() % 8 * 32));
    }
    return rows;
}

}  // namespace

TEST(PngFile, EachRowFilterIsUndoneAsSdlImageUndoesIt) {
    // Random samples under every filter in turn: ties between neighbours come up often.
    struct Case {
        const char* kind;
        uint8_t colourType;
        uint32_t bytesPerPixel, width;
        size_t chunkBytes = SIZE_MAX;
    } cases[] = {{"RGBA", 6, 4, 61},
                 {"RGB", 2, 3, 61},
                 {"RGBA rows shorter than 16 bytes", 6, 4, 3},
                 {"RGBA, its data in chunks that end within rows", 6, 4, 61, 37},
                 {"RGB, its data in chunks that end within rows", 2, 3, 61, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const uint32_t width = c.width, height = 40;
        const std::vector<uint8_t> rows = randomFilteredRows(width, height, c.bytesPerPixel, 7);
        TempDir dir;
        const fs::path file = dir / "filters.png";
        writeBytes(file, pngOf(width, height, c.colourType, rows, c.chunkBytes));
        SDL_Surface* ours = decodePlainPng(file.string());
        SDL_Surface* theirs = throughSdlImage(file);
        ASSERT_NE(theirs, nullptr);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(difference(ours, theirs), "");
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
}

TEST(PngFile, EveryGeneratedPictureReadsAsThroughSdlImage) {
    size_t pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assetDir())) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().string());
        SDL_Surface* ours = decodePlainPng(entry.path().string());
        SDL_Surface* theirs = throughSdlImage(entry.path());
        ASSERT_NE(theirs, nullptr);
        ASSERT_NE(ours, nullptr) << "a generated picture went to the general loader";
        EXPECT_EQ(ours->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
        EXPECT_EQ(difference(ours, theirs), "");
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
        ++pictures;
    }
    EXPECT_GT(pictures, 50u);
}

TEST(PngFile, OtherKindsAndDamagedFilesAreLeftToTheGeneralLoader) {
    // A small generated picture with transparency and several row filters to spoil.
    const std::vector<uint8_t> good = readBytes(assetDir() / "images/kubok.png");
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* file;
        std::function<void(const fs::path&)> write;
    } cases[] = {
        {"a palette picture",
         [](const fs::path& p) {
             SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
             ASSERT_NE(s, nullptr);
             const SDL_Color colours[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
             SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
             EXPECT_EQ(IMG_SavePNG(s, p.c_str()), 0);
             SDL_FreeSurface(s);
         }},
        {"a picture cut short", [&](const fs::path& p) { writeBytes(p, {good.begin(), good.begin() + long(good.size() / 2)}); }},
        {"a changed byte of image data",
         [&](const fs::path& p) {
             std::vector<uint8_t> bad = good;
             bad[chunk(bad, "IDAT").first + 40] ^= 0x5A;
             writeBytes(p, bad);
         }},
        {"changed image data under a checksum made for it",
         [&](const fs::path& p) {
             std::vector<uint8_t> bad = good;
             const auto [data, length] = chunk(bad, "IDAT");
             for (uint32_t i = 2; i < length; i += 7) bad[data + i] ^= 0xFF;
             resealChunk(bad, "IDAT");
             writeBytes(p, bad);
         }},
        {"16 bits a sample",
         [&](const fs::path& p) {
             std::vector<uint8_t> other = good;
             other[chunk(other, "IHDR").first + 8] = 16;
             resealChunk(other, "IHDR");
             writeBytes(p, other);
         }},
        {"not a picture", [](const fs::path& p) { writeBytes(p, {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'}); }},
        {"no file", [](const fs::path&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const fs::path file = dir / "picture.png";
        c.write(file);
        SDL_Surface* s = decodePlainPng(file.string());
        EXPECT_EQ(s, nullptr);
        SDL_FreeSurface(s);
    }
}

TEST(PngFile, TheTopLeftBandsOfAPictureReadAsThosePixelsOfTheWholePicture) {
    // Random samples under every filter in turn, and two generated pictures.
    const uint32_t width = 33, height = 40;
    const std::vector<uint8_t> rows = randomFilteredRows(width, height, 4, 11);
    TempDir dir;
    const fs::path random4 = dir / "random.png", chunked4 = dir / "chunked.png", chunked3 = dir / "chunked3.png";
    writeBytes(random4, pngOf(width, height, 6, rows));
    // Rows of 133 bytes pack to about 50: chunks of 37 bytes end within rows, and a band's
    // last row lies across two of them.
    writeBytes(chunked4, pngOf(width, height, 6, rows, 37));
    writeBytes(chunked3, pngOf(width, height, 2, randomFilteredRows(width, height, 3, 13), 37));
    const fs::path sheet = assetDir() / "images/pushups/2.png", header = assetDir() / "images/header.png";
    struct Case {
        fs::path file;
        uint32_t parts, whole, leftParts = 1, across = 1;
    } cases[] = {
        {random4, 1, 4},       {random4, 3, 4},       {random4, 4, 4},      {random4, 1, 40},
        {random4, 7, 8},       {random4, 1, 4, 1, 3}, {random4, 4, 4, 2, 3}, {random4, 1, 40, 1, 33},
        {random4, 3, 4, 3, 3}, {random4, 1, 8, 10, 11},
        {chunked4, 1, 4},      {chunked4, 7, 8},      {chunked4, 1, 40},    {chunked4, 3, 4, 2, 3},
        {chunked3, 1, 4},      {chunked3, 1, 40, 1, 33},  // RGB
        {sheet, 1, 4},         {sheet, 3, 4},         {sheet, 1, 4, 1, 2},  {sheet, 2, 4, 1, 2},
        {header, 1, 2},        {header, 1, 2, 1, 4},  // RGB
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " " + std::to_string(c.parts) + " of " + std::to_string(c.whole) +
                     ", " + std::to_string(c.leftParts) + " of " + std::to_string(c.across));
        SDL_Surface* all = decodePlainPng(c.file.string());
        SDL_Surface* top = decodePlainPngTop(c.file.string(), c.parts, c.whole, c.leftParts, c.across);
        ASSERT_NE(all, nullptr);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
        SDL_Surface* expected =
            topLeft(all, int(all->h / c.whole * c.parts), int(all->w / c.across * c.leftParts));
        EXPECT_EQ(difference(top, expected), "");
        SDL_FreeSurface(expected);
        SDL_FreeSurface(top);
        SDL_FreeSurface(all);
    }
}

TEST(PngFile, TopBandsThatCannotBeReadAreRefused) {
    // Random samples compress alike in every row, so an eighth of the data holds about an eighth of the rows.
    const uint32_t width = 33, height = 40;
    const std::vector<uint8_t> rows = randomFilteredRows(width, height, 4, 5);
    TempDir dir;
    const fs::path picture = dir / "random.png", cut = dir / "cut.png";
    std::vector<uint8_t> png = pngOf(width, height, 6, rows);
    writeBytes(picture, png);
    // The data ends within the top half: what there is inflates, but not down to the half's last row.
    const auto [data, length] = chunk(png, "IDAT");
    const uint32_t kept = length / 8;
    png.erase(png.begin() + long(data + kept), png.begin() + long(data + length));
    for (int i = 0; i < 4; ++i) png[data - 8 + size_t(i)] = uint8_t(kept >> (24 - 8 * i));
    resealChunk(png, "IDAT");
    writeBytes(cut, png);
    // The same data under another zlib header.
    const auto withHeader = [&](const char* name, uint8_t method, uint8_t flags) {
        std::vector<uint8_t> other = pngOf(width, height, 6, rows);
        const size_t at = chunk(other, "IDAT").first;
        other[at] = method;
        other[at + 1] = flags;
        resealChunk(other, "IDAT");
        writeBytes(dir / name, other);
        return dir / name;
    };
    // The flags with the check bits that make the header a multiple of 31.
    const auto checked = [](uint8_t method, uint8_t flags) {
        return uint8_t(flags + (31 - (method << 8 | flags) % 31) % 31);
    };
    struct Case {
        const char* what;
        fs::path file;
        uint32_t parts, whole, leftParts = 1, across = 1;
    } cases[] = {
        {"bands that do not split the height", picture, 1, 3},
        {"no band", picture, 0, 4},
        {"more bands than the whole", picture, 5, 4},
        {"a whole of no bands", picture, 1, 0},
        {"column bands that do not split the width", picture, 1, 2, 1, 2},
        {"no column band", picture, 1, 2, 0, 3},
        {"more column bands than across", picture, 1, 2, 4, 3},
        {"a width of no column bands", picture, 1, 2, 1, 0},
        {"data that ends within the band", cut, 1, 2},
        {"a compression other than deflate", withHeader("stored.png", 0x77, checked(0x77, 0x80)), 1, 2},
        {"a preset dictionary", withHeader("dictionary.png", 0x78, checked(0x78, 0xA0)), 1, 2},
        {"header check bits that do not add up", withHeader("unchecked.png", 0x78, checked(0x78, 0x80) ^ 1), 1, 2},
    };
    // A header naming another compression level reads as well.
    for (const fs::path& readable : {picture, withHeader("fastest.png", 0x78, checked(0x78, 0x00))}) {
        SDL_Surface* good = decodePlainPngTop(readable.string(), 1, 2);
        EXPECT_NE(good, nullptr) << readable;
        SDL_FreeSurface(good);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = decodePlainPngTop(c.file.string(), c.parts, c.whole, c.leftParts, c.across);
        EXPECT_EQ(s, nullptr);
        SDL_FreeSurface(s);
    }
}

TEST(PngFile, ATopBandReadsAndChecksOnlyTheChunksOfDataItNeeds) {
    // Random samples compress alike in every row, so of sixteen chunks of data the top eighth
    // of the rows needs about the first two, and the top half about the first eight.
    const uint32_t width = 33, height = 40;
    const std::vector<uint8_t> rows = randomFilteredRows(width, height, 4, 17);
    const size_t dataBytes = chunk(pngOf(width, height, 6, rows), "IDAT").second;
    const std::vector<uint8_t> png = pngOf(width, height, 6, rows, (dataBytes + 15) / 16);
    ASSERT_EQ(chunksOf(png, "IDAT").size(), 16u);
    TempDir dir;
    const fs::path good = dir / "good.png";
    writeBytes(good, png);
    SDL_Surface* all = decodePlainPng(good.string());
    ASSERT_NE(all, nullptr);
    struct Case {
        const char* what;
        size_t damagedChunk;
        uint32_t parts, whole;
        bool readable;
    } cases[] = {
        {"a damaged chunk below the band", 15, 1, 8, true},
        {"a damaged chunk below a larger band", 12, 1, 2, true},
        {"a damaged chunk within the band", 3, 1, 2, false},
        {"a damaged first chunk", 0, 1, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = png;
        const auto [data, length] = chunksOf(bad, "IDAT")[c.damagedChunk];
        bad[data + length / 2] ^= 0x5A;  // its checksum no longer matches
        const fs::path file = dir / "damaged.png";
        writeBytes(file, bad);
        // The whole picture reads every chunk.
        SDL_Surface* whole = decodePlainPng(file.string());
        EXPECT_EQ(whole, nullptr);
        SDL_FreeSurface(whole);
        SDL_Surface* top = decodePlainPngTop(file.string(), c.parts, c.whole);
        if (!c.readable) {
            EXPECT_EQ(top, nullptr);
            SDL_FreeSurface(top);
            continue;
        }
        ASSERT_NE(top, nullptr);
        SDL_Surface* expected = topLeft(all, int(height / c.whole * c.parts), int(width));
        EXPECT_EQ(difference(top, expected), "");
        SDL_FreeSurface(expected);
        SDL_FreeSurface(top);
    }
    SDL_FreeSurface(all);
}
