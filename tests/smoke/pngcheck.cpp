// Exits 0 when the PNG exists, has the expected size and is not one flat colour.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <set>

// Returns 2 for wrong usage and 1 for a picture that fails a check.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pngcheck FILE WIDTH HEIGHT\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "pngcheck: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // One 32-bit format lets the loop below read each pixel as a Uint32, whatever the PNG used.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    if (s->w != w || s->h != h) {
        std::fprintf(stderr, "pngcheck: %dx%d, expected %dx%d\n", s->w, s->h, w, h);
        return 1;
    }
    std::set<Uint32> colours;
    // Every third pixel of every third row is enough. Pitch is in bytes and may include padding,
    // so it is divided by 4 to step in pixels.
    for (int y = 0; y < s->h; y += 3)
        for (int x = 0; x < s->w; x += 3) colours.insert(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    std::printf("pngcheck: %zu colours\n", colours.size());
    // Fifteen colours still fail, sixteen pass.
    return colours.size() >= 16 ? 0 : 1;
}
