#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace fakes {

// Records every sound played and the volume set.
class FakeAudio final : public platform::Audio {
public:
    std::vector<std::string> played;  // paths, in order
    double volumeValue = 1.0;

    void play(const std::string& path) override { played.push_back(path); }
    double volume() const override { return volumeValue; }
    void setVolume(double volume) override { volumeValue = volume; }
};

}  // namespace fakes
