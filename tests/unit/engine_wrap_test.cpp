#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/utils/stringObject.h"
#include "engine/text/Fonts.h"
#include "platform/Log.h"
#include "platform/desktop/TtfLibrary.h"
#include "support/TempDir.h"

using engine::Fonts;

namespace {

constexpr const char* kRegular = "Roboto-Regular";
// The codes of the app's string tables.
constexpr const char* kLanguages[] = {"ENG", "ES", "FRA", "IT", "PL", "RUS", "TUR", "UA"};

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> pieces;
    for (size_t i = 0;;) {
        const size_t end = text.find(at, i);
        pieces.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
        if (end == std::string::npos) return pieces;
        i = end + 1;
    }
}

size_t characterLength(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// The lines a wrap must give: each line takes the next word while the line with it, measured
// whole, fits; a word wider than a line on its own is cut into the longest runs of whole
// characters that fit (at least one character each).
std::vector<std::string> wrapMeasuringEveryCandidate(Fonts& fonts, const std::string& font, int sizePx,
                                                     const std::string& text, float maxWidth) {
    const auto fits = [&](const std::string& s) { return fonts.measure(font, sizePx, s).x <= maxWidth; };
    std::vector<std::string> lines;
    for (const std::string& paragraph : split(text, '\n')) {
        std::string line;
        for (const std::string& word : split(paragraph, ' ')) {
            if (line.empty() && word.empty()) continue;
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (fits(candidate)) {
                line = candidate;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line = word;
            while (!fits(line)) {
                size_t cut = characterLength(static_cast<unsigned char>(line[0]));
                while (cut < line.size()) {
                    const size_t next = cut + characterLength(static_cast<unsigned char>(line[cut]));
                    if (!fits(line.substr(0, next))) break;
                    cut = next;
                }
                if (cut >= line.size()) break;
                lines.push_back(line.substr(0, cut));
                line = line.substr(cut);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Every text of the app's string table `code`.
std::vector<std::string> stringTable(const std::string& code) {
    std::ifstream in(std::string(PUSHUPS_SOURCE_DIR) + "/src/app/data/lang/" + code + ".json", std::ios::binary);
    const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> texts;
    if (auto entries = app::readStringObject(json))
        for (auto& [key, text] : *entries) texts.push_back(std::move(text));
    return texts;
}

// One of the app's fonts opened straight with SDL2_ttf at a size, unhinted as the app draws
// text; `font` is null (and the test failed) when it cannot be opened.
struct FontFromTtf {
    FontFromTtf(const std::string& name, int sizePx) {
        std::string why;
        ttf = platform::TtfLibrary::get(why);
        if (!ttf) {
            ADD_FAILURE() << why;
            return;
        }
        const std::string file = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/" + name + ".ttf";
        font = ttf->openFont(file.c_str(), sizePx);
        if (!font) {
            ADD_FAILURE() << "cannot open " << file;
            return;
        }
        ttf->setFontHinting(font, TTF_HINTING_NONE);
    }
    ~FontFromTtf() {
        if (font) ttf->closeFont(font);
    }
    FontFromTtf(const FontFromTtf&) = delete;
    FontFromTtf& operator=(const FontFromTtf&) = delete;

    const platform::TtfLibrary* ttf = nullptr;
    TTF_Font* font = nullptr;
};

// The sum of the advances of the characters of `text`, as the font gives them one by one,
// without shaping the text.
int advanceSum(const std::string& font, int sizePx, const std::string& text) {
    const FontFromTtf f(font, sizePx);
    if (!f.font) return 0;
    int sum = 0;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = characterLength(lead);
        Uint32 c = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
        at += length;
        int advance = 0;
        f.ttf->glyphMetrics32(f.font, c, nullptr, nullptr, nullptr, nullptr, &advance);
        sum += advance;
    }
    return sum;
}

class WrapStringTable : public testing::TestWithParam<const char*> {};

TEST_P(WrapStringTable, GivesTheLinesOfMeasuringEveryCandidateWhole) {
    const std::vector<std::string> texts = stringTable(GetParam());
    ASSERT_GT(texts.size(), 100u);
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    size_t lines = 0;
    for (int sizePx : {13, 19, 28})
        for (float maxWidth : {45.f, 122.5f, 260.f, 410.f})
            for (const std::string& text : texts) {
                const auto wrapped = fonts.wrap(kRegular, sizePx, text, maxWidth);
                EXPECT_EQ(wrapped, wrapMeasuringEveryCandidate(fonts, kRegular, sizePx, text, maxWidth))
                    << "\"" << text << "\" at " << sizePx << " px in " << maxWidth;
                lines += wrapped.size();
            }
    EXPECT_GT(lines, 12 * texts.size());  // many texts took more than one line
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, WrapStringTable, testing::ValuesIn(kLanguages));

class MeasureStringTable : public testing::TestWithParam<const char*> {};

// Measuring a text draws it: the drawing's size must be the size SDL2_ttf measures the text at.
TEST_P(MeasureStringTable, GivesTheSizeTheFontMeasures) {
    const std::vector<std::string> texts = stringTable(GetParam());
    ASSERT_GT(texts.size(), 100u);
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    const struct {
        const char* font;
        int sizePx;
    } sizes[] = {{kRegular, 13}, {kRegular, 28}, {"Roboto-Medium", 19}};
    for (const auto& size : sizes) {
        const FontFromTtf f(size.font, size.sizePx);
        ASSERT_NE(f.font, nullptr);
        for (const std::string& text : texts) {
            if (text.empty()) continue;  // an empty text measures as high as a line, drawing nothing
            int w = 0, h = 0;
            ASSERT_EQ(f.ttf->sizeUtf8(f.font, text.c_str(), &w, &h), 0);
            const engine::Vec2 measured = fonts.measure(size.font, size.sizePx, text);
            EXPECT_EQ(measured.x, float(w)) << "\"" << text << "\" in " << size.font << " at " << size.sizePx;
            EXPECT_EQ(measured.y, float(h)) << "\"" << text << "\" in " << size.font << " at " << size.sizePx;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, MeasureStringTable, testing::ValuesIn(kLanguages));

TEST(Wrap, GivesTheLinesOfMeasuringEveryCandidateWholeForBlanksBreaksAndLongWords) {
    struct Case {
        const char* what;
        const char* font;
        int sizePx;
        const char* text;
        float maxWidth;
    } cases[] = {
        {"blanks in a row", kRegular, 16, "Rest  two   full days    between trainings", 70},
        {"blanks at the ends", kRegular, 16, "  Rest two full days between trainings  ", 70},
        {"blanks only", "Roboto-Medium", 20, "     ", 12},
        {"line breaks", kRegular, 16, "\n1. First set\n\n2. Second set, then rest\n", 80},
        {"a word wider than the line", "Roboto-Bold", 22, "Go Supercalifragilistic now", 60},
        {"a Cyrillic word wider than the line", kRegular, 18, "Отжимания каждый день", 40},
        {"no room for one letter", kRegular, 30, "Wm Wm", 5},
        {"a width that is no whole pixel", kRegular, 14, "Do every set of the day and rest between sets", 101.5f},
    };
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fonts.wrap(c.font, c.sizePx, c.text, c.maxWidth),
                  wrapMeasuringEveryCandidate(fonts, c.font, c.sizePx, c.text, c.maxWidth));
    }
}

// Texts whose width the sum of their characters' advances misses by more than a few
// pixels: kerning pairs draw them closer, marks reach past their advance. Their lines
// must still be those of measuring each candidate whole.
TEST(Wrap, KeepsTheLinesOfMeasuringEveryCandidateWhereAdvancesMissTheWidth) {
    platform::Log log(platform::Log::Echo::quiet);
    Fonts fonts(log);
    const auto width = [&](const std::string& s) { return fonts.measure(kRegular, 36, s).x; };
    const std::string kerned = "AVAVAVAV ToToTo AVAVAVA";
    const std::string marked = "mmmm a\u0362";
    struct Case {
        const char* what;
        std::string text;
        float maxWidth;
        size_t lines;
    } cases[] = {
        // The advances add up to more than the width, which is exactly the limit: one line.
        {"kerned, fitting exactly", kerned, width(kerned), 1},
        // The advances add up to less than the width, which is a pixel over the limit: two lines.
        {"marked, a pixel too wide", marked, width(marked) - 1, 2},
    };
    ASSERT_GT(float(advanceSum(kRegular, 36, kerned)), width(kerned) + 2);
    ASSERT_LT(float(advanceSum(kRegular, 36, marked)), width(marked) - 1 - 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = fonts.wrap(kRegular, 36, c.text, c.maxWidth);
        EXPECT_EQ(lines, wrapMeasuringEveryCandidate(fonts, kRegular, 36, c.text, c.maxWidth));
        EXPECT_EQ(lines.size(), c.lines);
    }
}

// Wrapping draws what may become a line as it measures it (a line is drawn from that), not
// what it only tries: once its lines are drawn, nothing it measured is left held.
TEST(Wrap, LeavesNoDrawingHeldOnceItsLinesAreDrawn) {
    struct Case {
        const char* what;
        const char* font;
        int sizePx;
        const char* text;
        float maxWidth;
    } cases[] = {
        {"a word cut between characters", "Roboto-Bold", 22, "Go Supercalifragilistic now", 60},
        {"words far past the end of the line", kRegular, 16, "Rest two full days between trainings", 70},
    };
    platform::Log log(platform::Log::Echo::quiet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fonts fonts(log);
        const auto lines = fonts.wrap(c.font, c.sizePx, c.text, c.maxWidth);
        ASSERT_GT(lines.size(), 2u);
        for (const std::string& line : lines)
            SDL_FreeSurface(fonts.renderLine(c.font, c.sizePx, line, engine::Color::rgb(0x202020)));
        EXPECT_EQ(fonts.drawnAheadBytes(), 0u);
    }
}

// Wrapping measures a line whole about twice (the line, and the line with the word that
// does not fit), not once for every word it takes.
TEST(Wrap, ShapesAboutTwoCandidatesALineNotOneAWord) {
    platform::Log log(platform::Log::Echo::quiet);
    for (const char* code : {"ENG", "RUS"}) {
        SCOPED_TRACE(code);
        Fonts fonts(log);
        size_t lines = 0, words = 0;
        for (const std::string& text : stringTable(code)) {
            const size_t textWords = split(text, ' ').size();
            if (textWords < 12) continue;  // texts of a few lines
            lines += fonts.wrap(kRegular, 19, text, 260).size();
            words += textWords;
        }
        ASSERT_GT(words, 3 * lines);
        EXPECT_LE(fonts.textsShaped(), 2 * lines);
    }
}

// A start that wraps the texts of the last start's first frame again, as each start lays
// out its screen, opens no font for it and gets the same lines.
TEST(Wrap, AStartWrappingTheTextsOfTheLastStartsFirstFrameOpensNoFont) {
    const std::string text = stringTable("ENG").front() + " " + "Do every set of the day and rest between sets "
                                                                "as long as the timer shows.\nRest at least one day.";
    struct Start {
        std::vector<std::string> lines;
        size_t fontsOpened;
    };
    const auto start = [&](const std::filesystem::path& kept) {
        platform::Log log(platform::Log::Echo::quiet);
        Fonts fonts(log, kept.string());
        Start s{fonts.wrap(kRegular, 17, text, 150), 0};
        for (const std::string& line : s.lines) fonts.measure(kRegular, 17, line);
        fonts.keepFirstFrame();
        s.fontsOpened = fonts.fontsOpened();
        return s;
    };
    TempDir dir;
    const Start first = start(dir / "texts");
    const Start second = start(dir / "texts");
    EXPECT_EQ(first.fontsOpened, 1u);
    EXPECT_EQ(second.fontsOpened, 0u);
    EXPECT_GT(first.lines.size(), 3u);
    EXPECT_EQ(second.lines, first.lines);
}

}  // namespace
