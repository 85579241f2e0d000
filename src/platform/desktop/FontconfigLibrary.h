#pragma once
#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace platform {

// Fontconfig, opened only when a font is not where the app's fonts are installed: a
// start that finds them there needs neither the library nor its configuration. Once
// opened it stays loaded for the rest of the run; any thread may ask for it.
class FontconfigLibrary {
public:
    // The library, opened once for the whole process; null with the reason in `error`
    // when it cannot be loaded.
    static const FontconfigLibrary* get(std::string& error);
    FontconfigLibrary(const FontconfigLibrary&) = delete;
    FontconfigLibrary& operator=(const FontconfigLibrary&) = delete;

    FcConfig* (*initLoadConfigAndFonts)() = nullptr;
    void (*configDestroy)(FcConfig* config) = nullptr;
    FcPattern* (*patternCreate)() = nullptr;
    void (*patternDestroy)(FcPattern* pattern) = nullptr;
    FcBool (*patternAddString)(FcPattern* pattern, const char* object, const FcChar8* value) = nullptr;
    FcResult (*patternGetString)(const FcPattern* pattern, const char* object, int n, FcChar8** value) = nullptr;
    FcBool (*configSubstitute)(FcConfig* config, FcPattern* pattern, FcMatchKind kind) = nullptr;
    void (*defaultSubstitute)(FcPattern* pattern) = nullptr;
    FcPattern* (*fontMatch)(FcConfig* config, FcPattern* pattern, FcResult* result) = nullptr;

private:
    FontconfigLibrary() = default;
    static std::unique_ptr<FontconfigLibrary> open(std::string& error);
};

}  // namespace platform
