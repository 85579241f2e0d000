#pragma once
#include <SDL_image.h>

#include <memory>
#include <string>

namespace platform {

// SDL2_image, opened when the first picture is decoded or saved: the library and the
// PNG, JPEG, TIFF and WebP decoders it brings cost start-up time that a start drawing
// from its picture cache has no use for. Once opened it stays loaded for the rest of
// the run; any thread may ask for it.
class ImageLibrary {
public:
    // The library, opened once for the whole process with its PNG support; null with
    // the reason in `error` when it cannot be loaded.
    static const ImageLibrary* get(std::string& error);
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    SDL_Surface* (*load)(const char* file) = nullptr;
    int (*savePng)(SDL_Surface* surface, const char* file) = nullptr;

private:
    ImageLibrary() = default;
    static std::unique_ptr<ImageLibrary> open(std::string& error);
};

}  // namespace platform
