#pragma once
#include <string>

namespace platform {

// Short sound effects and the app-wide volume (0..1).
class Audio {
public:
    virtual ~Audio() = default;
    // Plays a sound file given by its path below the asset directory ("sounds/ding1.mp3").
    virtual void play(const std::string& path) = 0;
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
};

}  // namespace platform
