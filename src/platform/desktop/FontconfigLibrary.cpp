/*
 * Fills a table of function pointers by looking each one up by name in the system's shared
 * library. The table is built by open(), which get() passes to loadOnce so that callers share the
 * result.
 */
#include "platform/desktop/FontconfigLibrary.h"

#include "platform/desktop/SharedObject.h"

namespace platform {

std::unique_ptr<FontconfigLibrary> FontconfigLibrary::open(std::string& error) {
    SharedObject library("libfontconfig.so.1");
    // make_unique cannot reach the private constructor.
    std::unique_ptr<FontconfigLibrary> f(new FontconfigLibrary);
    // The chain stops at the first name that fails, so error() is read with no later lookup in
    // between, and a half-filled table is not handed out.
    const bool all = library.opened() && library.resolve("FcInitLoadConfigAndFonts", f->initLoadConfigAndFonts) &&
                     library.resolve("FcConfigDestroy", f->configDestroy) &&
                     library.resolve("FcPatternCreate", f->patternCreate) &&
                     library.resolve("FcPatternDestroy", f->patternDestroy) &&
                     library.resolve("FcPatternAddString", f->patternAddString) &&
                     library.resolve("FcPatternGetString", f->patternGetString) &&
                     library.resolve("FcConfigSubstitute", f->configSubstitute) &&
                     library.resolve("FcDefaultSubstitute", f->defaultSubstitute) &&
                     library.resolve("FcFontMatch", f->fontMatch);
    if (!all) {
        error = library.error();
        return nullptr;
    }
    return f;
}

const FontconfigLibrary* FontconfigLibrary::get(std::string& error) { return loadOnce(&open, error); }

}  // namespace platform
