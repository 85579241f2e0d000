#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Log.h"

struct Mix_Chunk;

namespace platform {

class MixerLibrary;

// Sound effects through SDL2_mixer. The library and the audio device are opened
// on the first play; without them the app goes on silently.
class DesktopAudio final : public Audio {
public:
    DesktopAudio(std::filesystem::path assetDir, Log& log);
    ~DesktopAudio() override;
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    void play(const std::string& path) override;
    double volume() const override { return volume_; }
    void setVolume(double volume) override;

private:
    enum class DeviceState { closed, open, unavailable };

    bool openDevice();
    // The loaded sound, or null (logged once) when the file cannot be loaded.
    Mix_Chunk* chunk(const std::string& path);
    void applyVolume() const;

    std::filesystem::path assetDir_;
    Log& log_;
    DeviceState device_ = DeviceState::closed;
    bool startedAudioSubsystem_ = false;
    double volume_ = 1.0;
    std::unique_ptr<MixerLibrary> mixer_;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace platform
