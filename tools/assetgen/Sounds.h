#pragma once
// The app's three cues, synthesised and encoded as MP3 (mono, 44.1 kHz).
#include <functional>
#include <string>
#include <vector>

#include "PngFile.h"

namespace assetgen {

struct SoundJob {
    std::string path;
    std::function<Bytes()> encode;
};

void addSounds(std::vector<SoundJob>& jobs);

}  // namespace assetgen
