/*
 * Builds the three fixed layers, holds removed objects until they are flushed, and answers when
 * animation needs another frame. Both animation queries walk the tree and skip a hidden or
 * transparent branch whole.
 */
#include "engine/display/Stage.h"

#include "engine/display/Sprite.h"
#include "engine/render/Renderer.h"

namespace engine {

Stage::Stage(float w, float h) {
    width = w;
    height = h;
    // Adding order is stacking order. The children own the layers, so these pointers hold only
    // while the layers stay in the stage.
    sceneLayer_ = &add<Group>();
    overlayLayer_ = &add<Group>();
    systemLayer_ = &add<Group>();
    sceneLayer_->name = "sceneLayer";
    overlayLayer_->name = "overlayLayer";
    systemLayer_->name = "systemLayer";
}

std::vector<size_t> Stage::coverOf(const Renderer& renderer, const Affine& world, float alpha) const {
    // The screen is in the renderer's pixels, so world must map stage units to them.
    return Group::coverOf({0, 0, float(renderer.width()), float(renderer.height())}, world, alpha);
}

void Stage::deferDestroy(std::unique_ptr<DisplayObject> object) {
    if (object) graveyard_.push_back(std::move(object));
}

static bool anyPlayingSprite(const DisplayObject& o) {
    if (!o.visible || o.alpha <= 0.001f) return false;
    if (auto* s = dynamic_cast<const Sprite*>(&o)) return s->isPlaying();
    if (o.isGroup())
        for (const auto& c : static_cast<const Group&>(o).children())
            if (anyPlayingSprite(*c)) return true;
    return false;
}

// A playing sprite with a single frame counts here, yet nextAnimationChangeMs reports no change
// for it.
bool Stage::hasRunningAnimation() const { return anyPlayingSprite(*this); }

static void earliestChange(const DisplayObject& o, int64_t timeMs, std::optional<int64_t>& due) {
    if (!o.visible || o.alpha <= 0.001f) return;
    if (auto* s = dynamic_cast<const Sprite*>(&o)) {
        // Keeps the smallest time found so far; due stays empty if no sprite will change.
        if (auto next = s->nextFrameChangeMs(timeMs); next && (!due || *next < *due)) due = next;
    } else if (o.isGroup()) {
        for (const auto& c : static_cast<const Group&>(o).children()) earliestChange(*c, timeMs, due);
    }
}

std::optional<int64_t> Stage::nextAnimationChangeMs(int64_t timeMs) const {
    std::optional<int64_t> due;
    earliestChange(*this, timeMs, due);
    return due;
}

}  // namespace engine
