#include "platform/desktop/DesktopAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kChannels = 16;
}

DesktopAudio::DesktopAudio(std::filesystem::path assetDir, Log& log) : assetDir_(std::move(assetDir)), log_(log) {}

DesktopAudio::~DesktopAudio() {
    if (device_ != DeviceState::open) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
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
        startedAudioSubsystem_ = true;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_.line(std::string("audio: no audio device, sounds are off (") + Mix_GetError() + ")");
        Mix_Quit();
        if (startedAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedAudioSubsystem_ = false;
        device_ = DeviceState::unavailable;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    device_ = DeviceState::open;
    applyVolume();
    return true;
}

Mix_Chunk* DesktopAudio::chunk(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    const std::filesystem::path file = assetDir_ / path;
    Mix_Chunk* loaded = Mix_LoadWAV(file.c_str());
    if (!loaded) log_.line("audio: cannot load " + file.string() + " (" + Mix_GetError() + ")");
    chunks_.emplace(path, loaded);
    return loaded;
}

void DesktopAudio::play(const std::string& path) {
    if (!openDevice()) return;
    Mix_Chunk* sound = chunk(path);
    if (sound && Mix_PlayChannel(-1, sound, 0) < 0) log_.line("audio: cannot play " + path + " (" + Mix_GetError() + ")");
}

void DesktopAudio::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (device_ == DeviceState::open) applyVolume();
}

void DesktopAudio::applyVolume() const {
    Mix_Volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

}  // namespace platform
