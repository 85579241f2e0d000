#pragma once
#include <SDL_mixer.h>

#include <memory>
#include <string>

namespace platform {

// SDL2_mixer, opened when the first sound is played: the library and the decoders it
// brings cost start-up time that an app showing its first screen has no use for.
// Once opened it stays loaded for the rest of the run.
class MixerLibrary {
public:
    // The library, or null with the reason in `error`.
    static std::unique_ptr<MixerLibrary> open(std::string& error);
    MixerLibrary(const MixerLibrary&) = delete;
    MixerLibrary& operator=(const MixerLibrary&) = delete;

    int (*init)(int flags) = nullptr;
    void (*quit)() = nullptr;
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize) = nullptr;
    void (*closeAudio)() = nullptr;
    int (*allocateChannels)(int channels) = nullptr;
    Mix_Chunk* (*loadWavRw)(SDL_RWops* source, int freeSource) = nullptr;
    void (*freeChunk)(Mix_Chunk* chunk) = nullptr;
    int (*playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks) = nullptr;
    int (*haltChannel)(int channel) = nullptr;
    int (*volume)(int channel, int volume) = nullptr;

private:
    MixerLibrary() = default;
};

}  // namespace platform
