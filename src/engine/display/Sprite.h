#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine {

// A sheet of equal frames laid out in columns × rows, read left to right, top to bottom.
struct ImageSheet {
    std::string path;
    int columns = 1;
    int rows = 1;
    int frameCount = 1;
};

enum class SequenceDirection { forward, backward };

// A named looping run over frames start..start+count-1 (1-based), lasting timeMs per cycle.
struct Sequence {
    std::string name;
    int start = 1;
    int count = 1;
    int timeMs = 1000;
    SequenceDirection direction = SequenceDirection::forward;
};

// An animated picture drawn from a sheet onto a content size given by the caller.
// Mirroring is a negative xScale.
class Sprite : public DisplayObject {
public:
    Sprite(ImageSheet sheet, std::vector<Sequence> sequences, float frameWidth, float frameHeight);

    void setSequence(const std::string& name);
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    const std::string& sequenceName() const;
    // Sheet frame (1-based) shown at the given engine time.
    int frameAt(int64_t timeMs) const;
    // Engine time after `timeMs` at which a playing sprite shows its next frame; none when paused.
    std::optional<int64_t> nextFrameChangeMs(int64_t timeMs) const;
    // Sheet frame shown now (uses the stage's clock; the first frame when off stage).
    int currentFrame();

    const ImageSheet& sheet() const { return sheet_; }
    void draw(Renderer& renderer, const Affine& world, float alpha) const override;
    void prepare(Renderer& renderer, const Affine& world) const override;

private:
    int64_t startTime(int64_t now) const;

    ImageSheet sheet_;
    std::vector<Sequence> sequences_;
    size_t sequence_ = 0;
    bool playing_ = false;
    mutable bool startPending_ = false;
    mutable int64_t startMs_ = 0;
    int pausedFrame_ = 0;  // offset within the sequence while paused
};

}  // namespace engine
