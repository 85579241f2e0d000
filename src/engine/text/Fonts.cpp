#include "engine/text/Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "platform/Log.h"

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

size_t utf8CharLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

Fonts::Fonts(platform::Log& log) : log_(log) {
    if (!TTF_WasInit() && TTF_Init() != 0) log_.line(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
}

Fonts::~Fonts() {
    for (auto& [key, f] : open_) TTF_CloseFont(f);
    open_.clear();
    if (config_) FcConfigDestroy(config_);
}

std::string Fonts::fileFor(const std::string& fontName) {
    if (auto it = files_.find(fontName); it != files_.end()) return it->second;
    for (const char* dir : kFontDirectories) {
        const std::string path = std::string(dir) + "/" + fontName + ".ttf";
        if (std::filesystem::is_regular_file(path)) return files_[fontName] = path;
    }
    log_.line("fonts: " + fontName + " is not in " + kFontDirectories[0] + "; asking fontconfig for it");
    const auto [family, style] = familyAndStyle(fontName);
    std::string file;
    if (!config_) config_ = FcInitLoadConfigAndFonts();
    FcConfig* config = config_;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        FcChar8* matchedFamily = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            family == reinterpret_cast<const char*>(matchedFamily))
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    files_[fontName] = file;
    return file;
}

void Fonts::require(const std::string& fontName) {
    if (fileFor(fontName).empty())
        throw FontMissing("The font " + fontName +
                          " is not installed. Install the Debian package fonts-roboto (apt-get install fonts-roboto).");
}

TTF_Font* Fonts::font(const std::string& fontName, int sizePx) {
    sizePx = std::max(1, sizePx);
    const auto key = std::make_pair(fontName, sizePx);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* f = nullptr;
    const std::string file = fileFor(fontName);
    if (!file.empty()) f = TTF_OpenFont(file.c_str(), sizePx);
    if (!f) {
        // Fall back to the regular face so a missing weight never leaves a hole.
        if (fontName != "Roboto-Regular") return font("Roboto-Regular", sizePx);
        log_.line("fonts: cannot open " + fontName + " " + (file.empty() ? "(not installed)" : file));
        return nullptr;
    }
    open_[key] = f;
    return f;
}

Vec2 Fonts::measure(const std::string& fontName, int sizePx, const std::string& text) {
    TTF_Font* f = font(fontName, sizePx);
    if (!f || text.empty()) return {0, float(f ? TTF_FontLineSkip(f) : sizePx)};
    int w = 0, h = 0;
    TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return {float(w), float(h)};
}

int Fonts::lineHeight(const std::string& fontName, int sizePx) {
    TTF_Font* f = font(fontName, sizePx);
    return f ? TTF_FontLineSkip(f) : sizePx;
}

std::vector<std::string> Fonts::wrap(const std::string& fontName, int sizePx, const std::string& text,
                                     float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth <= 0) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            size_t i = 0;
            while (i <= paragraph.size()) {
                size_t sp = paragraph.find(' ', i);
                if (sp == std::string::npos) sp = paragraph.size();
                std::string word = paragraph.substr(i, sp - i);
                const std::string candidate = line.empty() ? word : line + " " + word;
                if (measure(fontName, sizePx, candidate).x <= maxWidth || (line.empty() && word.empty())) {
                    line = candidate;
                } else {
                    if (!line.empty()) lines.push_back(line);
                    line.clear();
                    // A word wider than the line on its own is broken between characters.
                    while (measure(fontName, sizePx, word).x > maxWidth && word.size() > 1) {
                        size_t cut = 0, next = 0;
                        while (next < word.size()) {
                            const size_t len = utf8CharLength(static_cast<unsigned char>(word[next]));
                            if (measure(fontName, sizePx, word.substr(0, next + len)).x > maxWidth && next > 0) break;
                            next += len;
                            cut = next;
                        }
                        if (cut == 0 || cut >= word.size()) break;
                        lines.push_back(word.substr(0, cut));
                        word = word.substr(cut);
                    }
                    line = word;
                }
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
