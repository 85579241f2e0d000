// The floor the app is measured against: the least an SDL program does to show
// one frame (a window on the pure software framebuffer, one clear, one present),
// and two opaque full-screen copies, the least a slide transition frame costs.
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int firstFrame(int w, int h) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, w, h, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 238, 238, 238, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    SDL_Quit();
    return 0;
}

static int compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

// Median ms of one frame made of two opaque full-screen texture copies, software renderer.
static int fullScreenCopies(int w, int h, int frames) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(pic, NULL, 0xFF808080u);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, pic);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    double* ms = calloc((size_t)frames, sizeof *ms);
    for (int i = 0; i < frames; ++i) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const SDL_Rect a = {-(i * 7 % w), 0, w, h}, b = {a.x + w, 0, w, h};
        SDL_RenderCopy(r, t, NULL, &a);
        SDL_RenderCopy(r, t, NULL, &b);
        SDL_RenderPresent(r);
        ms[i] = (double)(SDL_GetPerformanceCounter() - start) * 1000.0 / (double)SDL_GetPerformanceFrequency();
    }
    qsort(ms, (size_t)frames, sizeof *ms, compare);
    printf("%.3f\n", ms[frames / 2]);
    free(ms);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--first-frame") == 0) return firstFrame(atoi(argv[2]), atoi(argv[3]));
    if (argc == 4 && strcmp(argv[1], "--copies") == 0) return fullScreenCopies(atoi(argv[2]), atoi(argv[3]), 200);
    fprintf(stderr, "usage: bare_sdl --first-frame W H | --copies W H\n");
    return 2;
}
