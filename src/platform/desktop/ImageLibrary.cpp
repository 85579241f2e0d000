/*
 * Looks up SDL2_image's functions by name and starts its PNG support before handing the table out.
 */
#include "platform/desktop/ImageLibrary.h"

#include "platform/desktop/SharedObject.h"

namespace platform {

std::unique_ptr<ImageLibrary> ImageLibrary::open(std::string& error) {
    SharedObject library("libSDL2_image-2.0.so.0");
    std::unique_ptr<ImageLibrary> i(new ImageLibrary);
    // Called once, below, so it is no member.
    int (*init)(int flags) = nullptr;
    const bool all = library.opened() && library.resolve("IMG_Init", init) && library.resolve("IMG_Load", i->load) &&
                     library.resolve("IMG_SavePNG", i->savePng);
    if (!all) {
        error = library.error();
        return nullptr;
    }
    // IMG_Init returns a mask of the formats that are ready, so the PNG bit itself is tested.
    if (!(init(IMG_INIT_PNG) & IMG_INIT_PNG)) {
        error = std::string("SDL2_image cannot read PNG: ") + SDL_GetError();
        return nullptr;
    }
    return i;
}

const ImageLibrary* ImageLibrary::get(std::string& error) { return loadOnce(&open, error); }

}  // namespace platform
