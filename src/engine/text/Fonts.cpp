#include "engine/text/Fonts.h"

#include <SDL.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/MappedFile.h"
#include "platform/Log.h"
#include "platform/desktop/FontconfigLibrary.h"
#include "platform/desktop/TtfLibrary.h"

namespace engine {

namespace {

// Family and style that fontconfig knows each app font name by.
std::pair<std::string, std::string> familyAndStyle(const std::string& fontName) {
    const auto dash = fontName.find('-');
    if (dash == std::string::npos) return {fontName, "Regular"};
    return {fontName.substr(0, dash), fontName.substr(dash + 1)};
}

// Where the Debian package fonts-roboto-unhinted puts the app's fonts. They are opened
// there directly: starting fontconfig costs more than drawing the whole first frame.
constexpr const char* kFontDirectories[] = {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"};

constexpr size_t kMeasuredLimit = 8192;
// What measuring draws a text in: the letters' coverage of an opaque colour does not depend on
// the colour, so the line can be given any other opaque colour when it is drawn.
constexpr SDL_Color kDrawnAheadColor{255, 255, 255, 255};

std::string sizeKey(const std::string& fontName, int sizePx) { return fontName + '\n' + std::to_string(sizePx); }

std::string textKey(const std::string& fontName, int sizePx, const std::string& text) {
    return sizeKey(fontName, sizePx) + '\n' + text;
}

std::string lineKey(const std::string& fontName, int sizePx, const std::string& text, Color c) {
    const uint32_t rgba = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
    return sizeKey(fontName, sizePx) + '\n' + std::to_string(rgba) + '\n' + text;
}

uint32_t rgbOf(Color c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

uint32_t* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch);
}

// Whether a drawn line keeps its letters' coverage in each pixel's alpha, as one colour.
bool isPlainLine(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(s);
}

// The letters of a drawn line, where every pixel has the line's colour and only its
// coverage varies; none for another kind of surface, which is then not kept.
std::optional<Letters> lettersOf(SDL_Surface* s, Color c) {
    if (!isPlainLine(s) || s->w <= 0 || s->h <= 0)
        return std::nullopt;
    Letters l{s->w, s->h, std::vector<uint8_t>(size_t(s->w) * size_t(s->h))};
    const uint32_t rgb = rgbOf(c);
    // Every row is read whole, its colour differences gathered, so that the loop runs
    // over many pixels at a time.
    // The width is read once: a byte written could be the surface's own, as far as the
    // compiler knows.
    const int w = s->w;
    uint32_t otherColour = 0;
    for (int y = 0; y < s->h; ++y) {
        const uint32_t* row = rowOf(s, y);
        uint8_t* alpha = l.alpha.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            otherColour |= (row[x] & 0xFFFFFFu) ^ rgb;
            alpha[x] = uint8_t(row[x] >> 24);
        }
        if (otherColour != 0) return std::nullopt;
    }
    return l;
}

// Gives every pixel of a plain line the colour `c`, keeping its coverage.
void recolour(SDL_Surface* s, Color c) {
    const uint32_t rgb = rgbOf(c);
    const int w = s->w;  // read once: a pixel written could be the surface's own, as far as the compiler knows
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = rowOf(s, y);
        for (int x = 0; x < w; ++x) row[x] = (row[x] & 0xFF000000u) | rgb;
    }
}

SDL_Surface* surfaceOf(const Letters& l, Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, l.w, l.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const uint32_t rgb = rgbOf(c);
    for (int y = 0; y < l.h; ++y) {
        uint32_t* row = rowOf(s, y);
        const uint8_t* alpha = l.alpha.data() + size_t(y) * size_t(l.w);
        for (int x = 0; x < l.w; ++x) row[x] = uint32_t(alpha[x]) << 24 | rgb;
    }
    return s;
}

size_t utf8CharLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// The character that starts at `at` in `s`, and `at` moved past it; a byte that starts no
// character counts as one of its own.
char32_t nextCharacter(const std::string& s, size_t& at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const size_t length = std::min(utf8CharLength(lead), s.size() - at);
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(s[at + i]) & 0x3Fu);
    at += length;
    return c;
}

// The size fonts opened ahead are set to until a text asks for another.
constexpr int kSizeOpenedAhead = 16;

}  // namespace

Fonts::Fonts(platform::Log& log, std::string keptTextsFile)
    : log_(log),
      keptTextsFile_(std::move(keptTextsFile)),
      makingFirstFrame_(!keptTextsFile_.empty()),
      firstFrameKeepsTexts_(makingFirstFrame_) {
    if (!keptTextsFile_.empty()) readKept();
}

Fonts::~Fonts() {
    takeAllOpenedAhead();
    releaseDrawnAhead();
    for (auto& [name, f] : open_) ttf_->closeFont(f.font);
    open_.clear();
    for (auto& [file, bytes] : mapped_)
        if (bytes.first) munmap(bytes.first, bytes.second);
    // A loaded configuration means fontconfig was opened, and it stays open for the run.
    std::string why;
    if (config_) platform::FontconfigLibrary::get(why)->configDestroy(config_);
}

std::string Fonts::fileFor(const std::string& fontName) {
    if (auto it = files_.find(fontName); it != files_.end()) return it->second;
    for (const char* dir : kFontDirectories) {
        const std::string path = std::string(dir) + "/" + fontName + ".ttf";
        if (std::filesystem::is_regular_file(path)) return files_[fontName] = path;
    }
    log_.line("fonts: " + fontName + " is not in " + kFontDirectories[0] + "; asking fontconfig for it");
    std::string why;
    const platform::FontconfigLibrary* fc = platform::FontconfigLibrary::get(why);
    if (!fc) {
        log_.line("fonts: cannot ask fontconfig: " + why);
        return files_[fontName] = "";
    }
    const auto [family, style] = familyAndStyle(fontName);
    std::string file;
    if (!config_) config_ = fc->initLoadConfigAndFonts();
    FcConfig* config = config_;
    FcPattern* pattern = fc->patternCreate();
    fc->patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc->patternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    fc->patternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    fc->configSubstitute(config, pattern, FcMatchPattern);
    fc->defaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = fc->fontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        FcChar8* matchedFamily = nullptr;
        if (fc->patternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            fc->patternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            family == reinterpret_cast<const char*>(matchedFamily))
            file = reinterpret_cast<const char*>(path);
        fc->patternDestroy(match);
    }
    fc->patternDestroy(pattern);
    files_[fontName] = file;
    return file;
}

void Fonts::require(const std::string& fontName) {
    if (fileFor(fontName).empty())
        throw FontMissing("The font " + fontName +
                          " is not installed. Install the Debian package fonts-roboto (apt-get install fonts-roboto).");
}

std::future<void> Fonts::loadLibraryAhead(const std::string& keptTextsFile) {
    std::error_code ec;
    if (std::filesystem::exists(keptTextsFile, ec) || ec) return {};
    return std::async(std::launch::async, [] {
        std::string why;
        platform::TtfLibrary::get(why);  // the first font tells why it failed
    });
}

void Fonts::openAhead(const std::vector<std::string>& fontNames) {
    // A start that draws its first frame from what the last one kept needs no font.
    if (keptTextsFile_.empty() || !kept_.fontStamps.empty() || ttf_ || openingAhead_.valid()) return;
    std::vector<std::string> files;
    std::vector<std::promise<FontOpenedAhead>> opened;
    for (const auto& name : fontNames)
        if (std::string file = fileFor(name); !file.empty() && !open_.contains(name) && !fontsAhead_.contains(name)) {
            files.push_back(file);
            fontsAhead_.emplace(name, opened.emplace_back().get_future());
        }
    // One after the other, each handed over as soon as it is open: FreeType opens one face at a time.
    openingAhead_ = std::async(std::launch::async, [files = std::move(files), opened = std::move(opened)]() mutable {
        std::string why;
        const platform::TtfLibrary* ttf = platform::TtfLibrary::get(why);  // the first font tells why it failed
        for (size_t i = 0; i < files.size(); ++i) {
            FontOpenedAhead font{files[i]};
            if (ttf) font.bytes = mapWholeFile(font.file);
            if (font.bytes.first)
                font.font = ttf->openFontRW(SDL_RWFromConstMem(font.bytes.first, int(font.bytes.second)), 1,
                                            kSizeOpenedAhead);
            if (font.font) {
                ttf->setFontHinting(font.font, TTF_HINTING_NONE);
                // The face's tables are loaded for its first text: that one is laid out here.
                int w = 0, h = 0;
                ttf->sizeUtf8(font.font, "x", &w, &h);
            }
            opened[i].set_value(std::move(font));
        }
    });
}

void Fonts::takeOpenedAhead(const std::string& fontName) {
    if (!openingAhead_.valid()) return;
    const auto ahead = fontsAhead_.find(fontName);
    if (ahead == fontsAhead_.end()) {
        // A font open already is used beside the thread; another one waits until it is done.
        if (!open_.contains(fontName)) takeAllOpenedAhead();
        return;
    }
    const FontOpenedAhead font = ahead->second.get();
    fontsAhead_.erase(ahead);
    if (!ttf_) {
        std::string why;
        ttf_ = platform::TtfLibrary::get(why);
    }
    mapped_.try_emplace(font.file, font.bytes);
    if (font.font) open_[fontName] = {font.font, kSizeOpenedAhead};
    if (fontsAhead_.empty()) openingAhead_.get();
}

void Fonts::takeAllOpenedAhead() {
    while (!fontsAhead_.empty()) {
        const std::string name = fontsAhead_.begin()->first;  // its entry goes as it is taken
        takeOpenedAhead(name);
    }
    if (openingAhead_.valid()) openingAhead_.get();
}

TTF_Font* Fonts::font(const std::string& fontName, int sizePx) {
    ++fontCalls_;
    sizePx = std::max(1, sizePx);
    takeOpenedAhead(fontName);
    if (auto it = open_.find(fontName); it != open_.end()) {
        OpenFont& open = it->second;
        if (open.sizePx != sizePx) {
            if (ttf_->setFontSize(open.font, sizePx) != 0) return nullptr;
            open.sizePx = sizePx;
        }
        return open.font;
    }
    if (!ttf_) {
        std::string why;
        ttf_ = platform::TtfLibrary::get(why);
        if (!ttf_) {
            log_.line("fonts: cannot open SDL2_ttf: " + why);
            return nullptr;
        }
    }
    TTF_Font* f = nullptr;
    const std::string file = fileFor(fontName);
    if (SDL_RWops* bytes = file.empty() ? nullptr : mappedFile(file))
        f = ttf_->openFontRW(bytes, 1, sizePx);
    else if (!file.empty())
        f = ttf_->openFont(file.c_str(), sizePx);
    if (!f) {
        // Fall back to the regular face so a missing weight never leaves a hole.
        if (fontName != "Roboto-Regular") return font("Roboto-Regular", sizePx);
        log_.line("fonts: cannot open " + fontName + " " + (file.empty() ? "(not installed)" : file));
        return nullptr;
    }
    // Glyphs are drawn from their outlines as they stand, as a phone draws text. These
    // fonts carry no hinting of their own, and FreeType's auto-hinter would analyse every
    // glyph at every size, for measuring as well as drawing.
    ttf_->setFontHinting(f, TTF_HINTING_NONE);
    open_[fontName] = {f, sizePx};
    return f;
}

SDL_RWops* Fonts::mappedFile(const std::string& file) {
    auto it = mapped_.find(file);
    if (it == mapped_.end()) it = mapped_.emplace(file, mapWholeFile(file)).first;
    const auto& [data, size] = it->second;
    return data ? SDL_RWFromConstMem(data, int(size)) : nullptr;
}

Vec2 Fonts::measure(const std::string& fontName, int sizePx, const std::string& text) {
    return measure(fontName, sizePx, text, Drawing::heldForTheLine);
}

Vec2 Fonts::measure(const std::string& fontName, int sizePx, const std::string& text, Drawing drawing) {
    if (text.empty()) return {0, float(lineHeight(fontName, sizePx))};
    std::string key = textKey(fontName, sizePx, text);
    if (auto found = measured_.find(key); found != measured_.end()) return found->second;
    const auto kept = kept_.sizes.find(key);
    const bool made = kept == kept_.sizes.end();
    Vec2 size;
    if (made) {
        TTF_Font* f = font(fontName, sizePx);
        if (!f) return {0, float(sizePx)};
        ++textsShaped_;
        // Drawn with the size SDL2_ttf measures it at; a text it cannot draw (no width) is measured alone.
        if (SDL_Surface* s = drawing == Drawing::heldForTheLine
                                 ? ttf_->renderUtf8Blended(f, text.c_str(), kDrawnAheadColor)
                                 : nullptr) {
            size = {float(s->w), float(s->h)};
            holdDrawnAhead(key, s);
        } else {
            int w = 0, h = 0;
            ttf_->sizeUtf8(f, text.c_str(), &w, &h);
            size = {float(w), float(h)};
        }
    } else {
        size = kept->second;
    }
    if (makingFirstFrame_) {
        noteUse(fontName, made);
        firstFrame_.sizes.emplace(key, size);
    }
    if (measured_.size() >= kMeasuredLimit) measured_.clear();
    return measured_.emplace(std::move(key), size).first->second;
}

int Fonts::advance(const std::string& fontName, int sizePx, Advances& known, char32_t c) {
    if (auto found = known.find(c); found != known.end()) return found->second;
    std::string key = sizeKey(fontName, sizePx) + '\n' + std::to_string(uint32_t(c));
    const auto kept = kept_.advances.find(key);
    const bool made = kept == kept_.advances.end();
    int advance = 0;
    if (made) {
        TTF_Font* f = font(fontName, sizePx);
        if (!f) return 0;
        ttf_->glyphMetrics32(f, c, nullptr, nullptr, nullptr, nullptr, &advance);
    } else {
        advance = kept->second;
    }
    if (makingFirstFrame_) {
        noteUse(fontName, made);
        firstFrame_.advances.emplace(std::move(key), advance);
    }
    known.emplace(c, advance);
    return advance;
}

int Fonts::lineHeight(const std::string& fontName, int sizePx) {
    std::string key = sizeKey(fontName, sizePx);
    const auto kept = kept_.lineHeights.find(key);
    const bool made = kept == kept_.lineHeights.end();
    int height = 0;
    if (!made) {
        height = kept->second;
    } else if (const auto known = lineHeights_.find(key); known != lineHeights_.end()) {
        height = known->second;
    } else {
        TTF_Font* f = font(fontName, sizePx);
        if (!f) return sizePx;
        height = lineHeights_[key] = ttf_->fontLineSkip(f);
    }
    if (makingFirstFrame_) {
        noteUse(fontName, made);
        firstFrame_.lineHeights.emplace(std::move(key), height);
    }
    return height;
}

SDL_Surface* Fonts::renderLine(const std::string& fontName, int sizePx, const std::string& text, Color color) {
    std::string key = lineKey(fontName, sizePx, text, color);
    if (auto kept = kept_.letters.find(key); kept != kept_.letters.end()) {
        Letters letters = std::move(kept->second);
        kept_.letters.erase(kept);
        if (SDL_Surface* s = surfaceOf(letters, color)) {
            if (makingFirstFrame_) {
                noteUse(fontName, false);
                lettersNoted().emplace(std::move(key), std::move(letters));
            }
            return s;
        }
    }
    SDL_Surface* s = takeDrawnAhead(textKey(fontName, sizePx, text), color);
    if (!s)
        if (TTF_Font* f = font(fontName, sizePx))
            s = ttf_->renderUtf8Blended(f, text.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (s && makingFirstFrame_)
        if (std::optional<Letters> letters = lettersOf(s, color)) {
            noteUse(fontName, true);
            lettersNoted().emplace(std::move(key), std::move(*letters));
        }
    return s;
}

void Fonts::lineDrawnAgain(const std::string& fontName, int sizePx, const std::string& text, Color color) {
    if (!makingFirstFrame_ || linesShownOnce_ > 0 || shownOnceLetters_.empty()) return;
    const auto once = shownOnceLetters_.find(lineKey(fontName, sizePx, text, color));
    if (once == shownOnceLetters_.end()) return;
    firstFrame_.letters.insert(shownOnceLetters_.extract(once));
}

std::unordered_map<std::string, Letters>& Fonts::lettersNoted() {
    return linesShownOnce_ > 0 ? shownOnceLetters_ : firstFrame_.letters;
}

void Fonts::holdDrawnAhead(std::string key, SDL_Surface* s) {
    const size_t bytes = size_t(s->pitch) * size_t(s->h);
    if (!isPlainLine(s) || bytes > kDrawnAheadLimit) {
        SDL_FreeSurface(s);
        return;
    }
    if (drawnAheadBytes_ + bytes > kDrawnAheadLimit) releaseDrawnAhead();
    SDL_Surface*& held = drawnAhead_[std::move(key)];
    if (held) {  // measured again once the sizes measured were let go
        drawnAheadBytes_ -= size_t(held->pitch) * size_t(held->h);
        SDL_FreeSurface(held);
    }
    held = s;
    drawnAheadBytes_ += bytes;
}

SDL_Surface* Fonts::takeDrawnAhead(const std::string& key, Color color) {
    if (color.a != kDrawnAheadColor.a) return nullptr;  // the coverage of a translucent colour is scaled by it
    const auto held = drawnAhead_.find(key);
    if (held == drawnAhead_.end()) return nullptr;
    SDL_Surface* s = held->second;
    drawnAheadBytes_ -= size_t(s->pitch) * size_t(s->h);
    drawnAhead_.erase(held);
    recolour(s, color);
    return s;
}

void Fonts::releaseDrawnAhead() {
    for (auto& [key, s] : drawnAhead_) SDL_FreeSurface(s);
    drawnAhead_.clear();
    drawnAheadBytes_ = 0;
}

void Fonts::noteUse(const std::string& fontName, bool made) {
    firstFrame_.fontStamps.try_emplace(fontName);
    firstFrameMadeSomething_ = firstFrameMadeSomething_ || made;
}

void Fonts::keepFirstFrame() {
    if (!firstFrameKeepsTexts_ || firstFrameShown_) return;
    firstFrameShown_ = true;
    makingFirstFrame_ = false;
    if (!held_) writeFirstFrame();
}

void Fonts::releaseFirstFrame() {
    held_ = false;
    if (firstFrameShown_ && firstFrameKeepsTexts_) writeFirstFrame();
}

void Fonts::noteWithFirstFrame(const std::function<void()>& ask) {
    const bool noting = std::exchange(makingFirstFrame_, firstFrameKeepsTexts_);
    ask();
    makingFirstFrame_ = noting && firstFrameKeepsTexts_;
}

void Fonts::writeFirstFrame() {
    firstFrameKeepsTexts_ = makingFirstFrame_ = false;
    // Kept lines this start did not draw (a guide shown only once) would only slow the next
    // start down reading them: the file then holds what this one asked for.
    if (firstFrameMadeSomething_ || !kept_.letters.empty()) {
        for (auto& [fontName, fileStamp] : firstFrame_.fontStamps) fileStamp = stamp(fontName);
        if (!writeKeptTexts(keptTextsFile_, firstFrame_))
            log_.line("fonts: cannot keep the first frame's texts in " + keptTextsFile_);
    }
    firstFrame_ = {};
    shownOnceLetters_.clear();
    kept_.letters.clear();  // kept for the first frame only: later frames draw their lines themselves
}

std::string Fonts::stamp(const std::string& fontName) {
    const std::string file = fileFor(fontName);
    struct stat st {};
    if (file.empty() || stat(file.c_str(), &st) != 0) return {};
    return file + '\n' + std::to_string(st.st_size) + '\n' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec);
}

void Fonts::readKept() {
    std::optional<KeptTexts> kept = readKeptTexts(keptTextsFile_);
    if (!kept) return;
    // A font file that changed may draw its letters differently: nothing kept is used then.
    for (const auto& [fontName, fileStamp] : kept->fontStamps)
        if (stamp(fontName) != fileStamp) return;
    kept_ = std::move(*kept);
}

std::vector<std::string> Fonts::wrap(const std::string& fontName, int sizePx, const std::string& text,
                                     float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth <= 0)
            lines.push_back(paragraph);
        else
            wrapParagraph(fontName, sizePx, paragraph, maxWidth, lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Each line takes words while the line measured whole fits. Measuring every candidate
// whole would shape the line once per word, so a word is taken on an estimate while that
// stays clear of the limit: the line's width (measured whole, or estimated) plus the
// advances of the blank and the word's characters, which shapes nothing. A candidate
// estimated near or past the limit is measured whole before it is taken or refused, and a
// line that took words on estimates is measured whole before it is kept, giving back words
// from its end until it fits. Lines only grow as words are added, so these are the lines of
// measuring every candidate whole, however far an estimate is off (kerning, ligatures,
// advances rounded up); only the number of lines shaped depends on it.
void Fonts::wrapParagraph(const std::string& fontName, int sizePx, const std::string& paragraph, float maxWidth,
                          std::vector<std::string>& lines) {
    // What may become a line is drawn as it is measured; what is only tried (a candidate that
    // cannot fit, the pieces of a word cut between characters) is not.
    const auto width = [&](const std::string& s) { return measure(fontName, sizePx, s).x; };
    const auto triedWidth = [&](const std::string& s) {
        return measure(fontName, sizePx, s, Drawing::none).x;
    };
    // Each advance is rounded up by less than a pixel: a candidate whose estimate is past the
    // limit by more than a pixel a character is wider than the limit but for kerning.
    const auto surelyPast = [&](float estimated, const std::string& s) {
        const auto characters = std::count_if(s.begin(), s.end(), [](char b) { return (b & 0xC0) != 0x80; });
        return estimated - float(characters) > maxWidth;
    };
    Advances& known = advances_[sizeKey(fontName, sizePx)];
    const auto estimate = [&](const std::string& s) {
        int sum = 0;
        for (size_t at = 0; at < s.size();) sum += advance(fontName, sizePx, known, nextCharacter(s, at));
        return float(sum);
    };
    constexpr float kClearance = 2;  // px: an estimate this close to the limit is measured whole
    std::vector<std::string> words;
    for (size_t i = 0;;) {
        const size_t sp = paragraph.find(' ', i);
        words.push_back(paragraph.substr(i, sp == std::string::npos ? std::string::npos : sp - i));
        if (sp == std::string::npos) break;
        i = sp + 1;
    }
    std::string line;
    float lineWidth = 0;  // measured whole, or estimated when words were taken on estimates
    struct Taken {
        size_t word, lineLength;  // the word, and the line's length before it
    };
    std::vector<Taken> onEstimate;  // words taken on estimates since the line was last measured whole
    // Whether the line fits; if not, it gives back the words taken on estimates until it
    // does, and `k` goes back to the first word given back.
    const auto settle = [&](size_t& k) {
        if (onEstimate.empty() || width(line) <= maxWidth) return true;
        while (!onEstimate.empty()) {
            const Taken t = onEstimate.back();
            onEstimate.pop_back();
            k = t.word;
            line.resize(t.lineLength);
            if (onEstimate.empty() || width(line) <= maxWidth) break;
        }
        return false;
    };
    size_t k = 0;
    while (true) {
        if (k == words.size()) {
            if (settle(k)) break;
            // A word given back: it does not fit after what is left of the line.
        } else {
            const std::string& word = words[k];
            if (line.empty() && word.empty()) {
                ++k;
                continue;
            }
            const float estimated = (line.empty() ? 0 : lineWidth + estimate(" ")) + estimate(word);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (estimated < maxWidth - kClearance) {
                onEstimate.push_back({k, line.size()});
                line = std::move(candidate);
                lineWidth = estimated;
                ++k;
                continue;
            }
            if (const float whole = surelyPast(estimated, candidate) ? triedWidth(candidate) : width(candidate);
                whole <= maxWidth) {
                line = std::move(candidate);
                lineWidth = whole;
                onEstimate.clear();
                ++k;
                continue;
            }
            settle(k);  // words[k] does not fit after the line as it stands after this
        }
        onEstimate.clear();
        if (!line.empty()) {
            // The line is done; words[k] starts the next one.
            lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        // words[k] is wider than a line on its own: it is broken between characters.
        std::string piece = words[k];
        while (triedWidth(piece) > maxWidth && piece.size() > 1) {
            size_t cut = 0, next = 0;
            while (next < piece.size()) {
                const size_t len = utf8CharLength(static_cast<unsigned char>(piece[next]));
                if (triedWidth(piece.substr(0, next + len)) > maxWidth && next > 0) break;
                next += len;
                cut = next;
            }
            if (cut == 0 || cut >= piece.size()) break;
            lines.push_back(piece.substr(0, cut));
            piece = piece.substr(cut);
        }
        line = piece;
        lineWidth = width(piece);
        ++k;
    }
    lines.push_back(line);
}

}  // namespace engine
