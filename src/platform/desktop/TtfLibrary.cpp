/*
 * Builds a table of SDL2_ttf functions at run time and starts the library before handing the table
 * out. `get` runs `open` once through `loadOnce`, so a table a caller receives is complete and
 * initialised. A failed attempt is not repeated: later callers get the same reason.
 */
#include "platform/desktop/TtfLibrary.h"

#include "platform/desktop/SharedObject.h"

namespace platform {

std::unique_ptr<TtfLibrary> TtfLibrary::open(std::string& error) {
    SharedObject library("libSDL2_ttf-2.0.so.0");
    std::unique_ptr<TtfLibrary> t(new TtfLibrary);
    // Kept out of the table because it is called just once, below.
    int (*init)() = nullptr;
    const bool all = library.opened() && library.resolve("TTF_Init", init) &&
                     library.resolve("TTF_OpenFont", t->openFont) && library.resolve("TTF_OpenFontRW", t->openFontRW) &&
                     library.resolve("TTF_CloseFont", t->closeFont) &&
                     library.resolve("TTF_SetFontSize", t->setFontSize) &&
                     library.resolve("TTF_SetFontHinting", t->setFontHinting) &&
                     library.resolve("TTF_FontLineSkip", t->fontLineSkip) &&
                     library.resolve("TTF_SizeUTF8", t->sizeUtf8) &&
                     library.resolve("TTF_GlyphMetrics32", t->glyphMetrics32) &&
                     library.resolve("TTF_RenderUTF8_Blended", t->renderUtf8Blended);
    if (!all) {
        error = library.error();
        return nullptr;
    }
    // Started only after every lookup has succeeded, so a library lacking one function is turned
    // down without having been initialised.
    if (init() != 0) {
        error = std::string("SDL2_ttf cannot start: ") + SDL_GetError();
        return nullptr;
    }
    return t;
}

const TtfLibrary* TtfLibrary::get(std::string& error) { return loadOnce(&open, error); }

}  // namespace platform
