#include "platform/desktop/MixerLibrary.h"

#include <SDL.h>

#include <cstring>

namespace platform {

namespace {

template <class F>
bool resolve(void* handle, const char* name, F& out, std::string& error) {
    void* symbol = SDL_LoadFunction(handle, name);
    if (!symbol) {
        error = std::string("no ") + name + " in SDL2_mixer";
        return false;
    }
    std::memcpy(&out, &symbol, sizeof out);
    return true;
}

}  // namespace

std::unique_ptr<MixerLibrary> MixerLibrary::open(std::string& error) {
    void* handle = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!handle) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<MixerLibrary> m(new MixerLibrary);
    const bool all = resolve(handle, "Mix_Init", m->init, error) && resolve(handle, "Mix_Quit", m->quit, error) &&
                     resolve(handle, "Mix_OpenAudio", m->openAudio, error) &&
                     resolve(handle, "Mix_CloseAudio", m->closeAudio, error) &&
                     resolve(handle, "Mix_AllocateChannels", m->allocateChannels, error) &&
                     resolve(handle, "Mix_LoadWAV_RW", m->loadWavRw, error) &&
                     resolve(handle, "Mix_FreeChunk", m->freeChunk, error) &&
                     resolve(handle, "Mix_PlayChannelTimed", m->playChannelTimed, error) &&
                     resolve(handle, "Mix_HaltChannel", m->haltChannel, error) &&
                     resolve(handle, "Mix_Volume", m->volume, error);
    return all ? std::move(m) : nullptr;
}

}  // namespace platform
