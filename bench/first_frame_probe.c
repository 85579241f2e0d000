// Preloaded into a benchmarked program: on its first SDL_RenderPresent it writes
// the monotonic time (ns) to the descriptor named by PUSHUPS_PROBE_FD and ends the
// process, so a program is timed from its start to the first frame it shows.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    void (*present)(SDL_Renderer*);
    void* symbol = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    memcpy(&present, &symbol, sizeof present);
    present(renderer);
    const char* fd = getenv("PUSHUPS_PROBE_FD");
    if (!fd) return;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[32];
    const int n = snprintf(line, sizeof line, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    if (write(atoi(fd), line, (size_t)n) != n) _exit(3);
    _exit(0);
}
