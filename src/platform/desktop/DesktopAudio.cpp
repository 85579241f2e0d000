/*
 * Plays sounds through SDL2_mixer, opening it on the first play(). openDevice() moves device_ from
 * closed to open or unavailable and does not leave those states again, so a failed start is not
 * retried. chunk() then loads each file once into chunks_, which the destructor frees before it
 * closes the mixer. A volume set before the device is open waits in volume_.
 */
#include "platform/desktop/DesktopAudio.h"

#include "platform/desktop/MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kChannels = 16;
}

DesktopAudio::DesktopAudio(std::filesystem::path assetDir, Log& log) : assetDir_(std::move(assetDir)), log_(log) {}

DesktopAudio::~DesktopAudio() {
    // In the other states there is nothing to release: a failing openDevice() undoes its own
    // steps.
    if (device_ != DeviceState::open) return;
    // Channels may still be playing from the chunks freed next.
    mixer_->haltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) mixer_->freeChunk(chunk);
    mixer_->closeAudio();
    mixer_->quit();
    if (startedAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool DesktopAudio::openDevice() {
    if (device_ != DeviceState::closed) return device_ == DeviceState::open;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log_.line(std::string("audio: no audio device, sounds are off (") + SDL_GetError() + ")");
            device_ = DeviceState::unavailable;
            return false;
        }
        // Remembered so that a subsystem which was already running is not shut down here.
        startedAudioSubsystem_ = true;
    }
    std::string error;
    mixer_ = MixerLibrary::open(error);
    if (!mixer_) {
        log_.line("audio: cannot load SDL2_mixer, sounds are off (" + error + ")");
        if (startedAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedAudioSubsystem_ = false;
        device_ = DeviceState::unavailable;
        return false;
    }
    mixer_->init(MIX_INIT_MP3);
    if (mixer_->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_.line(std::string("audio: no audio device, sounds are off (") + SDL_GetError() + ")");
        mixer_->quit();
        if (startedAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedAudioSubsystem_ = false;
        device_ = DeviceState::unavailable;
        return false;
    }
    mixer_->allocateChannels(kChannels);
    device_ = DeviceState::open;
    // Comes after allocateChannels, as the volume is set on the channels that exist by then.
    applyVolume();
    return true;
}

Mix_Chunk* DesktopAudio::chunk(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    const std::filesystem::path file = assetDir_ / path;
    // The 1 has the mixer close the file, also when loading fails.
    Mix_Chunk* loaded = mixer_->loadWavRw(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!loaded) log_.line("audio: cannot load " + file.string() + " (" + SDL_GetError() + ")");
    // A failed load is stored as null too, so the file is neither read nor logged again.
    chunks_.emplace(path, loaded);
    return loaded;
}

void DesktopAudio::play(const std::string& path) {
    if (!openDevice()) return;
    Mix_Chunk* sound = chunk(path);
    // Channel -1 takes a free one; with all 16 busy the sound is dropped and logged.
    if (sound && mixer_->playChannelTimed(-1, sound, 0, -1) < 0)
        log_.line("audio: cannot play " + path + " (" + SDL_GetError() + ")");
}

void DesktopAudio::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (device_ == DeviceState::open) applyVolume();
}

void DesktopAudio::applyVolume() const {
    // MIX_MAX_VOLUME is 128, so 0.5 sets 64 on all channels.
    mixer_->volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

}  // namespace platform
