/*
 * Looks up SDL2_mixer's functions by name and hands the filled table to the caller, who owns it.
 * Nothing is started here: init and openAudio are left for the owner to call before sounds are
 * played.
 */
#include "platform/desktop/MixerLibrary.h"

#include "platform/desktop/SharedObject.h"

namespace platform {

std::unique_ptr<MixerLibrary> MixerLibrary::open(std::string& error) {
    SharedObject library("libSDL2_mixer-2.0.so.0");
    std::unique_ptr<MixerLibrary> m(new MixerLibrary);
    // The chain ends at the first name that fails, and error() below then gives the reason.
    const bool all = library.opened() && library.resolve("Mix_Init", m->init) &&
                     library.resolve("Mix_Quit", m->quit) && library.resolve("Mix_OpenAudio", m->openAudio) &&
                     library.resolve("Mix_CloseAudio", m->closeAudio) &&
                     library.resolve("Mix_AllocateChannels", m->allocateChannels) &&
                     library.resolve("Mix_LoadWAV_RW", m->loadWavRw) &&
                     library.resolve("Mix_FreeChunk", m->freeChunk) &&
                     library.resolve("Mix_PlayChannelTimed", m->playChannelTimed) &&
                     library.resolve("Mix_HaltChannel", m->haltChannel) && library.resolve("Mix_Volume", m->volume);
    if (all) return m;
    error = library.error();
    return nullptr;
}

}  // namespace platform
