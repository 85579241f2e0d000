/*
 * Carries the app from one scene to the next. gotoScene only records a request, applyPending
 * starts it between frames, and finishTransition completes it, at once or when the slide's tween
 * ends. During a slide the old scene sits in outgoing_ and the new one in current_, and a filled
 * outgoing_ holds back the next request. The scene layer owns the views while this class owns the
 * scenes, so a scene is torn down by taking its view off the layer first.
 */
#include "engine/scene/SceneManager.h"

#include "engine/Runtime.h"
#include "platform/Log.h"

namespace engine {

SceneManager::~SceneManager() {
    // Views belong to the stage, which may already be gone; scenes only drop their pointers.
    if (outgoing_) outgoing_->destroy();
    if (current_) current_->destroy();
}

void SceneManager::endAll() {
    pending_.reset();
    entered_ = {};
    // With no factories left hasScene refuses every name, so a gotoScene made from a destroy()
    // below queues nothing.
    factories_.clear();
    for (auto* slot : {&outgoing_, &current_}) {
        auto& scene = *slot;
        if (!scene) continue;
        // The removed view is held here until the scene is gone, so destroy() and the scene's
        // destructor can still reach it.
        auto view = runtime_.stage().sceneLayer().remove(&scene->view());
        scene->destroy();
        scene.reset();
        view.reset();
    }
    runtime_.input().setBlocked(false);
    currentName_.clear();
}

std::vector<const DisplayObject*> SceneManager::slidingViews() const {
    std::vector<const DisplayObject*> views;
    for (const auto* scene : {outgoing_.get(), current_.get()})
        if (scene && scene->view_->drawnFromSnapshot()) views.push_back(scene->view_);
    return views;
}

void SceneManager::contentChanged() {
    for (const auto* scene : {outgoing_.get(), current_.get()})
        if (scene) scene->view_->contentChanged();
}

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

void SceneManager::gotoScene(const std::string& name, SceneOptions options) {
    if (!hasScene(name)) {
        log_.line("scene manager: there is no scene named " + name);
        return;
    }
    // A request made before an earlier one was applied replaces it.
    pending_ = std::make_pair(name, std::move(options));
}

void SceneManager::applyPending() {
    if (!pending_ || outgoing_) return;
    auto [name, options] = std::move(*pending_);
    // Emptied before start() runs, so a gotoScene made from the new scene's create or show stays
    // queued for a later call.
    pending_.reset();
    start(name, std::move(options));
}

void SceneManager::start(const std::string& name, SceneOptions options) {
    Stage& stage = runtime_.stage();
    const float w = stage.width;
    if (current_) current_->hide(ScenePhase::will);

    auto scene = factories_[name]();
    SceneView& view = stage.sceneLayer().add<SceneView>();
    view.name = name;
    scene->view_ = &view;
    scene->runtime_ = &runtime_;
    scene->name_ = name;

    const bool animated = options.effect != SceneEffect::none && options.timeMs > 0;
    // With w = 360, slideLeft brings the new view from 360 to 0 while the old one goes from 0 to
    // -360; slideRight mirrors both.
    const float dir = options.effect == SceneEffect::slideLeft ? 1.f : -1.f;
    if (animated) view.x = dir * w;

    previousName_ = currentName_;
    currentName_ = name;
    outgoing_ = std::move(current_);
    current_ = std::move(scene);

    // Makes transitioning() true during these callbacks even for the first scene, which has no
    // outgoing one.
    incomingPending_ = true;
    current_->create(options.params);
    current_->show(ScenePhase::will);
    incomingPending_ = false;

    if (!animated) {
        finishTransition();
        return;
    }
    runtime_.input().setBlocked(true);
    // Both screens only move until the slide ends: each is drawn once and then copied.
    if (outgoing_) outgoing_->view_->useSnapshot(0);
    current_->view_->useSnapshot(1);
    Scheduler& s = runtime_.scheduler();
    if (outgoing_) s.tween(outgoing_->view(), {.x = -dir * w}, {.timeMs = options.timeMs, .easing = Easing::outQuad});
    s.tween(current_->view(), {.x = 0.f},
            {.timeMs = options.timeMs, .easing = Easing::outQuad, .onComplete = [this] { finishTransition(); }});
}

void SceneManager::finishTransition() {
    if (outgoing_) {
        outgoing_->hide(ScenePhase::did);
        // Destroyed at once, with its timers: nothing of the old screen may run again.
        auto view = runtime_.stage().sceneLayer().remove(&outgoing_->view());
        outgoing_->destroy();
        outgoing_.reset();
        view.reset();
    }
    runtime_.input().setBlocked(false);
    current_->view_->useSnapshot(std::nullopt);
    current_->view().x = 0;
    current_->show(ScenePhase::did);
    if (entered_) entered_(currentName_);
}

}  // namespace engine
