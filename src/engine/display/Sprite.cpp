/*
 * Picks a sheet frame from elapsed time instead of counting ticks, so skipped frames do no harm.
 * Playback is a start time plus the offset kept at the last pause; a start made off stage stays
 * pending until a time is first asked for.
 */
#include "engine/display/Sprite.h"

#include "engine/display/Stage.h"
#include "engine/render/Renderer.h"

namespace engine {

Sprite::Sprite(ImageSheet sheet, std::vector<Sequence> sequences, float frameWidth, float frameHeight)
    : sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
    width = frameWidth;
    height = frameHeight;
    name = sheet_.path;
    // Guarantees at least one sequence, which the unchecked sequences_[sequence_] lookups rely on.
    if (sequences_.empty()) sequences_.push_back({"default", 1, sheet_.frameCount, 1000});
}

// An unknown name changes nothing. A match restarts from offset 0, even when that sequence is
// already current.
void Sprite::setSequence(const std::string& seqName) {
    for (size_t i = 0; i < sequences_.size(); ++i)
        if (sequences_[i].name == seqName) {
            sequence_ = i;
            pausedFrame_ = 0;
            startPending_ = playing_;
        }
}

const std::string& Sprite::sequenceName() const { return sequences_[sequence_].name; }

void Sprite::play() {
    if (playing_) return;
    playing_ = true;
    startPending_ = true;
    if (Stage* s = stage()) {
        startMs_ = s->timeMs();
        startPending_ = false;
    }
}

void Sprite::pause() {
    if (!playing_) return;
    Stage* s = stage();
    const int frame = frameAt(s ? s->timeMs() : startMs_);
    const Sequence& seq = sequences_[sequence_];
    // Turns the frame back into an offset so play() resumes there: backward over frames 1 to 8,
    // frame 6 gives 2. This must precede clearing playing_, or frameAt would return the old
    // offset.
    pausedFrame_ = seq.direction == SequenceDirection::forward ? frame - seq.start : seq.start + seq.count - 1 - frame;
    playing_ = false;
}

int64_t Sprite::startTime(int64_t now) const {
    if (startPending_) {
        startMs_ = now;
        startPending_ = false;
    }
    return startMs_;
}

int Sprite::frameAt(int64_t timeMs) const {
    const Sequence& seq = sequences_[sequence_];
    int offset = pausedFrame_;
    if (playing_ && seq.count > 0 && seq.timeMs > 0) {
        const int64_t elapsed = timeMs - startTime(timeMs);
        // With 4 frames in 1000 ms, 600 ms gives offset 2: frame 3 forward from 1, frame 2
        // backward.
        offset = static_cast<int>((pausedFrame_ + elapsed * seq.count / seq.timeMs) % seq.count);
    }
    return seq.direction == SequenceDirection::forward ? seq.start + offset : seq.start + seq.count - 1 - offset;
}

std::optional<int64_t> Sprite::nextFrameChangeMs(int64_t timeMs) const {
    const Sequence& seq = sequences_[sequence_];
    if (!playing_ || seq.count <= 1 || seq.timeMs <= 0) return std::nullopt;
    const int64_t start = startTime(timeMs);
    // With 3 frames in 1000 ms and 400 ms elapsed, step is 2 and the change falls at 667 ms, as
    // 666 would still show the old frame.
    const int64_t step = (timeMs - start) * seq.count / seq.timeMs + 1;
    // The first moment whose elapsed time reaches frame step: ceil(step * timeMs / count).
    return start + (step * seq.timeMs + seq.count - 1) / seq.count;
}

int Sprite::currentFrame() {
    Stage* s = stage();
    return frameAt(s ? s->timeMs() : startMs_);
}

void Sprite::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawSheetFrame(world, localBox(), sheet_, frameAt(renderer.frameTimeMs()), alpha);
}

void Sprite::prepare(Renderer& renderer, const Affine& world) const {
    if (!renderer.outsideView(world, localBox())) renderer.decodeAhead(Renderer::pictureFor(sheet_, localBox()));
}

}  // namespace engine
