#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/Group.h"

namespace engine {

// The root of the display tree: the scene layer, the app's overlay layer above
// it, and the system layer (alerts, keyboards) on top.
class Stage final : public Group {
public:
    Stage(float width, float height);

    Group& sceneLayer() { return *sceneLayer_; }
    Group& overlayLayer() { return *overlayLayer_; }
    Group& systemLayer() { return *systemLayer_; }

    // The way down to the topmost object that covers a screen of `renderer`'s size (Group::coverOf):
    // a frame draws from it (drawFrom), as nothing drawn before it shows.
    std::vector<size_t> coverOf(const Renderer& renderer, const Affine& world = {}, float alpha = 1) const;

    // Keeps a removed object alive until the current dispatch has finished.
    void deferDestroy(std::unique_ptr<DisplayObject> object);
    // A destructor may remove further objects while this runs; they are destroyed too.
    void flushDestroyed() {
        while (!graveyard_.empty()) {
            auto doomed = std::move(graveyard_);
            graveyard_.clear();
            doomed.clear();
        }
    }

    // Engine time (ms) of the current frame; sprites read it to pick their frame.
    int64_t timeMs() const { return timeMs_; }
    void setTimeMs(int64_t t) { timeMs_ = t; }

    // True while some visible sprite is playing, so frames must keep coming.
    bool hasRunningAnimation() const;
    // Earliest engine time after `timeMs` at which a visible playing sprite changes its picture.
    std::optional<int64_t> nextAnimationChangeMs(int64_t timeMs) const;

private:
    Group* sceneLayer_;
    Group* overlayLayer_;
    Group* systemLayer_;
    std::vector<std::unique_ptr<DisplayObject>> graveyard_;
    int64_t timeMs_ = 0;
};

}  // namespace engine
