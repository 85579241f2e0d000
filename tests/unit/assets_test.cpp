// The generated pictures and sounds: every path the app names is there, with the size
// and frame layout its screen expects, the animations loop, the sounds play for as long
// as they should, and the generator gives the same bytes on every run.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/assetgen/geometry.h"
#include "app/data/catalogue.h"
#include "engine/render/PictureDensities.h"

namespace fs = std::filesystem;
namespace geo = assetgen::geometry;

namespace {

fs::path assetDir() {
    if (const char* env = std::getenv("PUSHUPS_ASSETS"); env && *env) return env;
    return PUSHUPS_TEST_ASSET_DIR;
}

std::vector<std::uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A decoded picture as 32-bit RGBA pixels.
class Picture {
public:
    explicit Picture(const fs::path& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return;
        surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
    }
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    std::uint8_t alpha(int x, int y) const { return pixel(x, y)[3]; }
    const std::uint8_t* pixel(int x, int y) const {
        return static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    }

private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface_;
};

struct Rect {
    int x, y, w, h;
};

// Share of pixels in r that are not fully transparent.
double coverage(const Picture& p, Rect r) {
    long opaque = 0;
    for (int y = r.y; y < r.y + r.h; y += 2)
        for (int x = r.x; x < r.x + r.w; x += 2) opaque += p.alpha(x, y) > 16;
    return static_cast<double>(opaque) / ((r.w / 2.0) * (r.h / 2.0));
}

// Mean absolute difference of all channels between two equally sized regions, 0..255.
double difference(const Picture& p, Rect a, Rect b) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < a.h; y += 2)
        for (int x = 0; x < a.w; x += 2) {
            const std::uint8_t* pa = p.pixel(a.x + x, a.y + y);
            const std::uint8_t* pb = p.pixel(b.x + x, b.y + y);
            for (int c = 0; c < 4; ++c) sum += std::abs(pa[c] - pb[c]);
            n += 4;
        }
    return sum / static_cast<double>(n);
}

class AssetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
};

// ---------------------------------------------------------------------------
// Animation sheets: a grid of equal frames at one density, every frame drawn.

class FrameSheet : public AssetTest, public ::testing::WithParamInterface<geo::Sheet> {};
class AnimationSheet : public FrameSheet {};

TEST_P(FrameSheet, SplitsIntoItsFramesAtOneDensity) {
    const geo::Sheet& s = GetParam();
    const Picture pic(assetDir() / s.path);
    ASSERT_TRUE(pic.loaded()) << s.path;
    ASSERT_EQ(pic.width() % s.columns, 0) << s.path;
    ASSERT_EQ(pic.height() % s.rows, 0) << s.path;
    const double fw = pic.width() / s.columns, fh = pic.height() / s.rows;
    // The frame's pixels per dp are the same across and down, to the pixel.
    EXPECT_NEAR(fw / s.frameW * s.frameH, fh, 1.0) << s.path;
    EXPECT_LE(std::max(pic.width(), pic.height()), geo::kMaxSheetSide) << s.path;
    // Dense enough to stay sharp on a 2x phone screen, unless that would break the side limit.
    const int wanted = std::max(s.columns * s.frameW, s.rows * s.frameH) * geo::kSheetScale;
    if (wanted <= geo::kMaxSheetSide) {
        EXPECT_GE(fw / s.frameW, geo::kSheetScale - 0.01) << s.path;
    }
}

TEST_P(FrameSheet, DrawsEveryFrameAndLeavesUnusedCellsEmpty) {
    const geo::Sheet& s = GetParam();
    const Picture pic(assetDir() / s.path);
    ASSERT_TRUE(pic.loaded()) << s.path;
    const int fw = pic.width() / s.columns, fh = pic.height() / s.rows;
    for (int i = 0; i < s.columns * s.rows; ++i) {
        const double c = coverage(pic, {(i % s.columns) * fw, (i / s.columns) * fh, fw, fh});
        if (i < s.frames) {
            EXPECT_GT(c, 0.02) << s.path << " frame " << i + 1 << " is blank";
        } else {
            EXPECT_EQ(c, 0.0) << s.path << " cell " << i + 1 << " is past the last frame";
        }
    }
}

TEST_P(AnimationSheet, MovesAndLoopsWithoutAJump) {
    const geo::Sheet& s = GetParam();
    const Picture pic(assetDir() / s.path);
    ASSERT_TRUE(pic.loaded()) << s.path;
    const int fw = pic.width() / s.columns, fh = pic.height() / s.rows;
    auto frame = [&](int i) { return Rect{(i % s.columns) * fw, (i / s.columns) * fh, fw, fh}; };
    double largestStep = 0;
    for (int i = 0; i + 1 < s.frames; ++i) largestStep = std::max(largestStep, difference(pic, frame(i), frame(i + 1)));
    EXPECT_GT(largestStep, 0.05) << s.path << " does not move";
    // The step from the last frame back to the first is no bigger than the steps inside the loop
    // (two frames simply alternate).
    if (s.frames > 2) {
        EXPECT_LE(difference(pic, frame(s.frames - 1), frame(0)), largestStep * 1.25) << s.path;
    }
}

std::vector<geo::Sheet> animationSheets() {
    std::vector<geo::Sheet> all(geo::exerciseSheets.begin(), geo::exerciseSheets.end());
    all.insert(all.end(), geo::warmupSheets.begin(), geo::warmupSheets.end());
    return all;
}

}  // namespace

// A sheet prints as its path, so test names stay the same from run to run.
namespace assetgen::geometry {
void PrintTo(const Sheet& sheet, std::ostream* out) { *out << sheet.path; }
}  // namespace assetgen::geometry

namespace {

std::string sheetName(const ::testing::TestParamInfo<geo::Sheet>& info) {
    std::string name(info.param.path.substr(7));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Animations, FrameSheet, ::testing::ValuesIn(animationSheets()), sheetName);
INSTANTIATE_TEST_SUITE_P(Widgets, FrameSheet, ::testing::Values(geo::switchSheet, geo::stepperSheet), sheetName);
INSTANTIATE_TEST_SUITE_P(Animations, AnimationSheet, ::testing::ValuesIn(animationSheets()), sheetName);

// ---------------------------------------------------------------------------
// Single pictures: each drawn at least 3 px per dp of its size, in its proportions.

struct Expected {
    std::string path;
    int w, h;  // dp
};

std::vector<Expected> singlePictures() {
    std::vector<Expected> all;
    for (const geo::Picture& p : geo::framePictures) all.push_back({std::string(p.path), p.w, p.h});
    for (int r = 1; r <= 6; ++r) all.push_back({"images/1-0" + std::to_string(r) + ".png", geo::kMedalDp, geo::kMedalDp});
    for (auto name : geo::menuIcons)
        all.push_back({"images/leftmenu/" + std::string(name) + ".png", geo::kMenuIconDp, geo::kMenuIconDp});
    for (auto code : {"RUS", "UA", "PL", "ES", "IT", "FRA", "TUR", "ENG"})
        all.push_back({std::string("images/leftmenu/flag_") + code + ".png", geo::kFlagDp, geo::kFlagDp});
    for (size_t n = 1; n <= app::catalogue::exercises.size(); ++n)
        all.push_back({"images/exicons/" + std::to_string(n) + ".png", geo::kExerciseIconDp, geo::kExerciseIconDp});
    for (size_t n = 1; n <= app::catalogue::stretches.size(); ++n)
        all.push_back({"images/zaminka/" + std::to_string(n) + ".png", geo::kStretchDp, geo::kStretchDp});
    for (const auto& a : app::catalogue::otherApps)
        all.push_back({"images/icons/" + std::string(a.icon) + ".png", geo::kAppIconDp, geo::kAppIconDp});
    return all;
}

TEST_F(AssetTest, EverySinglePictureIsSharpInItsProportionsAndNotBlank) {
    for (const Expected& e : singlePictures()) {
        const Picture pic(assetDir() / e.path);
        ASSERT_TRUE(pic.loaded()) << e.path << " is missing";
        EXPECT_GE(pic.width(), e.w * geo::kImageScale) << e.path;
        EXPECT_NEAR(static_cast<double>(pic.width()) / e.w * e.h, pic.height(), 1.0) << e.path;
        EXPECT_GT(coverage(pic, {0, 0, pic.width(), pic.height()}), 0.01) << e.path << " is blank";
    }
}

TEST_F(AssetTest, TintableButtonFaceIsOpaqueInTheMiddleAndRoundAtTheCorners) {
    const Picture pic(assetDir() / "images/popupbtn.png");
    ASSERT_TRUE(pic.loaded());
    EXPECT_EQ(pic.alpha(pic.width() / 2, pic.height() / 2), 255);
    EXPECT_LT(pic.alpha(1, 1), 40);
    EXPECT_LT(pic.alpha(pic.width() - 2, 1), 40);
}

TEST_F(AssetTest, HeaderBarHasTheSameColourAlongItsWidthSoItStretches) {
    const Picture pic(assetDir() / "images/header.png");
    ASSERT_TRUE(pic.loaded());
    for (int y = 0; y < pic.height(); y += 7) {
        const std::uint8_t* left = pic.pixel(0, y);
        const std::uint8_t* right = pic.pixel(pic.width() - 1, y);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(left[c], right[c]) << "row " << y;
    }
}

TEST_F(AssetTest, StatusMedalsAreSixDifferentPictures) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int r = 1; r <= geo::kMedals; ++r) {
        const auto bytes = readBytes(assetDir() / ("images/1-0" + std::to_string(r) + ".png"));
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(seen.insert(bytes).second) << "medal " << r << " repeats another";
    }
}

// A medal with nothing on its face reads as a picture that failed to load, the
// new user's one too: the middle of every disc carries a mark in a contrasting shade.
TEST_F(AssetTest, EveryStatusMedalCarriesAMarkOnItsFace) {
    for (int r = 1; r <= geo::kMedals; ++r) {
        const Picture pic(assetDir() / ("images/1-0" + std::to_string(r) + ".png"));
        ASSERT_TRUE(pic.loaded()) << "medal " << r;
        const double px = static_cast<double>(pic.width()) / geo::kMedalDp;
        // The face's middle: 8 dp around the disc's centre, which lies at (32, 36) dp.
        int darkest = 255, lightest = 0;
        for (int y = static_cast<int>(28 * px); y < static_cast<int>(44 * px); ++y)
            for (int x = static_cast<int>(24 * px); x < static_cast<int>(40 * px); ++x) {
                const std::uint8_t* c = pic.pixel(x, y);
                const int shade = (c[0] * 3 + c[1] * 6 + c[2]) / 10;
                darkest = std::min(darkest, shade);
                lightest = std::max(lightest, shade);
            }
        EXPECT_GT(lightest - darkest, 60) << "medal " << r << " has a blank face";
    }
}

// ---------------------------------------------------------------------------
// Copies at lower densities: each one the picture shrunk, every pixel the mean of what it covers.

// A sheet's grid of frames and density by path; a single picture is one frame at the pictures' density.
geo::Sheet layoutOf(const std::string& path) {
    std::vector<geo::Sheet> sheets(geo::exerciseSheets.begin(), geo::exerciseSheets.end());
    sheets.insert(sheets.end(), geo::warmupSheets.begin(), geo::warmupSheets.end());
    sheets.insert(sheets.end(), {geo::switchSheet, geo::stepperSheet});
    for (const geo::Sheet& s : sheets)
        if (s.path == path) return s;
    return {path, 0, 0, 1, 1, 1, geo::kImageScale};
}

// A sample of a straight-alpha RGBA pixel with its alpha applied, 0..255.
double premultiplied(const std::uint8_t* p, int channel) { return channel == 3 ? p[3] : p[channel] * p[3] / 255.0; }

// The largest difference, premultiplied, between a copy's pixels and the mean of the part of
// the picture each covers (pixels of the picture weighed by how much of each lies under it),
// over every `stride`th row and column of the copy.
double largestAreaDifference(const Picture& full, const Picture& copy, int stride) {
    const double step = double(full.width()) / copy.width();
    const auto overlap = [](double from, double to, int i) {
        return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
    };
    double largest = 0;
    for (int y = 0; y < copy.height(); y += stride)
        for (int x = 0; x < copy.width(); x += stride) {
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            double sums[4] = {};
            for (int fy = int(y0); fy < int(std::ceil(y1)); ++fy)
                for (int fx = int(x0); fx < int(std::ceil(x1)); ++fx) {
                    const double weight = overlap(x0, x1, fx) * overlap(y0, y1, fy) / (step * step);
                    for (int c = 0; c < 4; ++c) sums[c] += weight * premultiplied(full.pixel(fx, fy), c);
                }
            for (int c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(sums[c] - premultiplied(copy.pixel(x, y), c)));
        }
    return largest;
}

TEST_F(AssetTest, EveryPictureHasACopyAtEachLowerDensityItsFramesScaleToAndEachIsItShrunk) {
    size_t copies = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assetDir() / "images")) {
        if (entry.path().extension() != ".png") continue;
        const std::string path = fs::relative(entry.path(), assetDir()).string();
        const Picture full(entry.path());
        ASSERT_TRUE(full.loaded()) << path;
        const geo::Sheet layout = layoutOf(path);
        const int frameW = full.width() / layout.columns, frameH = full.height() / layout.rows;
        for (const engine::CopyDensity& density : engine::kCopyDensities) {
            SCOPED_TRACE(path + " at " + density.name);
            const int num = density.num, den = density.den * layout.scale;
            const bool expected = num < den && frameW * num % den == 0 && frameH * num % den == 0;
            const Picture copy(assetDir() / engine::copyPath(path, density));
            ASSERT_EQ(copy.loaded(), expected);
            if (!expected) continue;
            ASSERT_EQ(copy.width(), full.width() * num / den);
            ASSERT_EQ(copy.height(), full.height() * num / den);
            // Each sample is rounded once in the copy and once more in each file's straight alpha.
            // Every pixel of a small copy, a sample of a large one's (the filter is the same everywhere).
            EXPECT_LE(largestAreaDifference(full, copy, copy.width() * copy.height() > 40000 ? 5 : 1), 2.0);
            ++copies;
        }
    }
    EXPECT_GT(copies, 80u);
}

// ---------------------------------------------------------------------------
// Paths named in the app's sources (the engine below it names no asset of its own).

TEST_F(AssetTest, EveryPictureAndSoundPathWrittenInTheAppExists) {
    const std::regex literal(R"re("((images|sounds)/[A-Za-z0-9_./-]+\.(png|mp3))")re");
    int named = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(PUSHUPS_SOURCE_DIR) / "src" / "app")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
            ++named;
            EXPECT_TRUE(fs::exists(assetDir() / (*m)[1].str())) << (*m)[1] << " named in " << entry.path();
        }
    }
    RecordProperty("paths_named", named);
}

// ---------------------------------------------------------------------------
// Sounds.

class SoundTest : public AssetTest {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(geo::kSampleRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
        Mix_QuerySpec(&freq_, &format_, &channels_);
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int freq_ = 0, channels_ = 0;
    Uint16 format_ = 0;
};

TEST_F(SoundTest, EachCueDecodesAndLastsItsLength) {
    for (const geo::Sound& s : geo::sounds) {
        Mix_Chunk* chunk = Mix_LoadWAV((assetDir() / s.path).c_str());
        ASSERT_NE(chunk, nullptr) << s.path << ": " << Mix_GetError();
        const int bytesPerFrame = SDL_AUDIO_BITSIZE(format_) / 8 * channels_;
        const double seconds = static_cast<double>(chunk->alen) / bytesPerFrame / freq_;
        EXPECT_NEAR(seconds, s.seconds, s.seconds * 0.3) << s.path;
        int peak = 0;
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        EXPECT_GT(peak, 8000) << s.path << " is nearly silent";
        Mix_FreeChunk(chunk);
    }
}

TEST_F(AssetTest, SoundsCarryNoTagThatCouldHoldADate) {
    for (const geo::Sound& s : geo::sounds) {
        const auto bytes = readBytes(assetDir() / s.path);
        ASSERT_GT(bytes.size(), 256u) << s.path;
        EXPECT_FALSE(bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') << s.path << " starts with an ID3v2 tag";
        const auto tail = bytes.end() - 128;
        EXPECT_FALSE(tail[0] == 'T' && tail[1] == 'A' && tail[2] == 'G') << s.path << " ends with an ID3v1 tag";
        EXPECT_EQ(bytes[0], 0xFF) << s.path << " does not start with an MPEG frame";
    }
}

// ---------------------------------------------------------------------------
// Same bytes on every run.

fs::path generator() {
    if (const char* env = std::getenv("PUSHUPS_ASSETGEN"); env && *env) return env;
#ifdef PUSHUPS_ASSETGEN_EXE
    return PUSHUPS_ASSETGEN_EXE;
#else
    return {};
#endif
}

TEST_F(AssetTest, ASecondGeneratorRunWritesIdenticalBytes) {
    const fs::path exe = generator();
    if (exe.empty()) GTEST_SKIP() << "the generator's path is not known to this build";
    const fs::path out = fs::temp_directory_path() / ("assetgen-rerun-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = "\"" + exe.string() + "\" --out \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(fs::exists(out / geo::exerciseSheets[1].path));
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), out);
        EXPECT_TRUE(readBytes(entry.path()) == readBytes(assetDir() / rel)) << rel << " differs between runs";
    }
    fs::remove_all(out);
}

}  // namespace
