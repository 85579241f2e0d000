#pragma once
#include <SDL_ttf.h>

#include <memory>
#include <string>

namespace platform {

// SDL2_ttf, opened when the first font is: a start that draws its first frame from the
// texts the last start kept needs neither it nor FreeType, HarfBuzz and the libraries
// they bring. Once opened (and initialised) it stays loaded for the rest of the run.
class TtfLibrary {
public:
    // The library, opened once for the whole process; null with the reason in `error`
    // when it cannot be loaded.
    static const TtfLibrary* get(std::string& error);
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;

    TTF_Font* (*openFont)(const char* file, int ptsize) = nullptr;
    TTF_Font* (*openFontRW)(SDL_RWops* src, int freesrc, int ptsize) = nullptr;
    void (*closeFont)(TTF_Font* font) = nullptr;
    int (*setFontSize)(TTF_Font* font, int ptsize) = nullptr;
    void (*setFontHinting)(TTF_Font* font, int hinting) = nullptr;
    int (*fontLineSkip)(const TTF_Font* font) = nullptr;
    int (*sizeUtf8)(TTF_Font* font, const char* text, int* w, int* h) = nullptr;
    int (*glyphMetrics32)(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy,
                          int* advance) = nullptr;
    SDL_Surface* (*renderUtf8Blended)(TTF_Font* font, const char* text, SDL_Color fg) = nullptr;

private:
    TtfLibrary() = default;
    static std::unique_ptr<TtfLibrary> open(std::string& error);
};

}  // namespace platform
