#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Geometry.h"

typedef struct _TTF_Font TTF_Font;
typedef struct SDL_RWops SDL_RWops;
typedef struct _FcConfig FcConfig;

namespace platform {
class Log;
}

namespace engine {

// Raised when a font the app needs is not installed.
class FontMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app's fonts by name ("Roboto-Regular", "Roboto-Medium", "Roboto-Bold"), each
// opened once and set to the pixel size of each use: a face of its own per size would
// load and analyse the same font again (FreeType's hinting, HarfBuzz's copies of its
// tables and its shaping plan) for every size a screen uses.
class Fonts {
public:
    explicit Fonts(platform::Log& log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Throws FontMissing naming the Debian package to install.
    void require(const std::string& fontName);
    // The font, set to `sizePx` until a later call asks for another size of it.
    TTF_Font* font(const std::string& fontName, int sizePx);
    Vec2 measure(const std::string& fontName, int sizePx, const std::string& text);
    int lineHeight(const std::string& fontName, int sizePx);
    // Breaks text into lines at "\n" and, when maxWidth > 0, at blanks (or inside
    // a word that is wider than maxWidth on its own).
    std::vector<std::string> wrap(const std::string& fontName, int sizePx, const std::string& text, float maxWidth);

private:
    std::string fileFor(const std::string& fontName);
    // The font file's bytes, mapped once for all its sizes; null where it cannot be mapped.
    SDL_RWops* mappedFile(const std::string& file);
    void wrapParagraph(const std::string& fontName, int sizePx, const std::string& paragraph, float maxWidth,
                       std::vector<std::string>& lines);

    platform::Log& log_;
    std::map<std::string, std::string> files_;
    struct OpenFont {
        TTF_Font* font;
        int sizePx;  // the size it is set to now
    };
    std::map<std::string, OpenFont> open_;
    // Font files mapped into memory, by path: a face reads its tables there, without a
    // system call for each one it looks up.
    std::map<std::string, std::pair<void*, size_t>> mapped_;
    // Sizes measured so far, by font, pixel size and text: shaping a line is costly, and
    // wrapping and laying out text ask for the same lines again.
    std::unordered_map<std::string, Vec2> measured_;
    FcConfig* config_ = nullptr;  // loaded once: it reads every font on the system
};

}  // namespace engine
