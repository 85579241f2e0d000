#include "engine/Runtime.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <utility>

#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace engine {

namespace {

constexpr int kFrameMs = 16;
constexpr int kIdleWaitMs = 5000;

std::string keyName(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "back";
        case SDLK_BACKSPACE: return "deleteBack";
        case SDLK_PAGEUP:
        case SDLK_VOLUMEUP: return "volumeUp";
        case SDLK_PAGEDOWN:
        case SDLK_VOLUMEDOWN: return "volumeDown";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "enter";
        default: break;
    }
    std::string name = SDL_GetKeyName(code);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

std::string Runtime::keptTextsFile(const std::string& pictureCacheDir) {
    return pictureCacheDir.empty() ? std::string() : pictureCacheDir + "/first-frame-texts";
}

Runtime::Runtime(RuntimeOptions options, platform::Clock& clock, platform::Log& log)
    : options_(std::move(options)), clock_(clock), log_(log) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
    wakeEvent_ = SDL_RegisterEvents(1);
    mainQueue_ = std::make_shared<MainQueue>([type = wakeEvent_] {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    });
    // The first frame's texts are kept beside its pictures, for the next start.
    fonts_ = std::make_unique<Fonts>(log_, keptTextsFile(options_.pictureCacheDir));
    fonts_->require("Roboto-Regular");
    fonts_->require("Roboto-Medium");
    fonts_->openAhead({"Roboto-Regular", "Roboto-Medium"});
    // Kept once what the first frame hid and what the app readies after it have been prepared.
    fonts_->holdFirstFrame();
    renderer_ = std::make_unique<Renderer>(options_.target, options_.width, options_.height, options_.title,
                                           options_.assetDir, *fonts_, log_, options_.windowRenderer,
                                           options_.pictureCacheDir);
    stage_ = std::make_unique<Stage>(float(options_.width), float(options_.height));
    input_ = std::make_unique<InputDispatcher>(*stage_);
    scenes_ = std::make_unique<SceneManager>(*this, log_);
    startMs_ = clock_.monotonicMs();
}

Runtime::~Runtime() {
    while (!afterFrame_.empty()) runAfterFrame();
    mainQueue_->close();
    scenes_.reset();
    input_.reset();
    stage_.reset();
    renderer_.reset();
    fonts_.reset();
}

int64_t Runtime::timeMs() const {
    const int64_t now = suspended_ ? suspendedAtMs_ : clock_.monotonicMs();
    return now - startMs_ - pausedTotalMs_;
}

bool Runtime::key(const KeyEvent& event) {
    markChanged();
    if (keyFocus_) {
        auto receiver = keyFocus_;
        if (receiver(event)) return true;
    }
    if (keyHandler_) return keyHandler_(event);
    if (event.name == "back" && event.phase == KeyPhase::up) requestQuit();
    return false;
}

void Runtime::touch(TouchPhase phase, float x, float y, int id) {
    markChanged();
    input_->touch(phase, x, y, id);
}

void Runtime::textInput(const std::string& utf8) {
    markChanged();
    if (textSink_) {
        auto sink = textSink_;
        sink(utf8);
    }
}

void Runtime::suspend() {
    if (suspended_) return;
    suspendedAtMs_ = clock_.monotonicMs();
    suspended_ = true;
    lifecycle_.notify(Lifecycle::suspended);
}

void Runtime::resume() {
    if (!suspended_) return;
    pausedTotalMs_ += clock_.monotonicMs() - suspendedAtMs_;
    suspended_ = false;
    markChanged();
    lifecycle_.notify(Lifecycle::resumed);
}

platform::Subscription Runtime::addLifecycleListener(std::function<void(Lifecycle)> listener) {
    return lifecycle_.add(std::move(listener));
}

platform::Subscription Runtime::addFrameHook(std::function<void()> hook) { return frameHooks_.add(std::move(hook)); }

bool Runtime::animating() const {
    return scheduler_.hasRunningTweens() || scenes_->transitioning() || stage_->hasRunningAnimation();
}

void Runtime::step() {
    if (mainQueue_->drain() > 0) markChanged();
    frameHooks_.notify();
    if (!suspended_) {
        const int64_t t = timeMs();
        stage_->setTimeMs(t);
        scheduler_.update(t);
        if (scheduler_.lastUpdateDidWork()) {
            dirty_ = true;
            // Screens that only slide are copied from their snapshots; any other change redraws them.
            if (!scheduler_.lastUpdateOnlyMoved(scenes_->slidingViews())) changed_ = true;
        }
    }
    const std::string before = scenes_->currentName();
    scenes_->applyPending();
    if (scenes_->currentName() != before) {
        markChanged();
        prefetchPending_ = true;
    }
    stage_->flushDestroyed();
    // A looping picture asks for a frame only when it shows its next one.
    if (nextPictureChangeMs_ && stage_->timeMs() >= *nextPictureChangeMs_) markChanged();
    if (dirty_ && options_.drawEveryFrame) drawNow();
    dirty_ = false;
    // Work that waits for the frame does not hold up a screen sliding in between its frames.
    if (!scenes_->transitioning()) runAfterFrame();
}

void Runtime::runAfterFrame() {
    // Tasks asked for by these wait for the next frame.
    for (auto& task : std::exchange(afterFrame_, {})) task();
    // The first frame's texts are kept with what was readied once it was shown (later calls do nothing).
    if (framesDrawn_ > 0) fonts_->releaseFirstFrame();
}

void Runtime::prepareAfterFrame(std::function<std::unique_ptr<DisplayObject>()> build) {
    afterNextFrame([this, build = std::move(build)] {
        fonts_->noteWithFirstFrame([&] {
            if (const std::unique_ptr<DisplayObject> tree = build()) tree->prepare(*renderer_, Affine{});
        });
    });
}

void Runtime::prepareCovered() {
    fonts_->noteWithFirstFrame([this] { stage_->prepareHidden(stage_->coverOf(*renderer_), *renderer_, Affine{}); });
}

namespace {

// The pictures a screen shows once at rest: the scene sliding in counts at its place, and
// what lies off the screen (a closed side menu) is left to load if it ever comes into view.
// Those drawn before the cover at the start of `cover` (Group::coverOf) do not show.
void collectPictures(const DisplayObject& o, const Affine& parent, const DisplayObject* sceneView,
                     const Renderer& r, std::span<const size_t> cover, std::vector<Renderer::Picture>& out) {
    if (!o.visible || o.alpha <= 0.001f) return;
    Affine local = o.localTransform();
    if (&o == sceneView) local.tx = local.ty = 0;
    const Affine world = parent * local;
    std::optional<Renderer::Picture> p;
    if (auto* img = dynamic_cast<const Image*>(&o)) {
        p = Renderer::pictureFor(img->path, img->localBox());
    } else if (auto* sprite = dynamic_cast<const Sprite*>(&o)) {
        p = Renderer::pictureFor(sprite->sheet(), sprite->localBox());
    } else if (o.isGroup()) {
        const auto& children = static_cast<const Group&>(o).children();
        for (size_t i = cover.empty() ? 0 : cover.front(); i < children.size(); ++i) {
            const bool towardsCover = !cover.empty() && i == cover.front();
            collectPictures(*children[i], world, sceneView, r,
                            towardsCover ? cover.subspan(1) : std::span<const size_t>(), out);
        }
    }
    if (!p || r.isLoaded(*p)) return;
    const Bounds placed = world.place(o.localBox());
    if (placed.xMax > 0 && placed.yMax > 0 && placed.xMin < float(r.width()) && placed.yMin < float(r.height()))
        out.push_back(std::move(*p));
}

}  // namespace

void Runtime::composeFrame() {
    const std::vector<size_t> cover = stage_->coverOf(*renderer_);
    if (prefetchPending_) {
        // A new screen: its pictures decode together while the frame is drawn, each draw waiting
        // for its own only; pictures shown later load as they are drawn.
        std::vector<Renderer::Picture> unloaded;
        const DisplayObject* sceneView = scenes_->current() ? &scenes_->current()->view() : nullptr;
        collectPictures(*stage_, Affine{}, sceneView, *renderer_, cover, unloaded);
        renderer_->prefetch(unloaded);
        // What a cover hides is readied once the frame is shown, its pictures decoded and kept off
        // this thread: ready when the cover goes, and at the next start.
        if (!cover.empty()) afterNextFrame([this] { prepareCovered(); });
        prefetchPending_ = false;
    }
    if (changed_) scenes_->contentChanged();
    changed_ = false;
    // An opaque cover fills every pixel itself: the frame is not cleared only to be drawn over.
    renderer_->beginFrame(options_.background, stage_->timeMs(),
                          cover.empty() ? FrameGround::cleared : FrameGround::coveredWhole);
    stage_->drawFrom(cover, *renderer_, Affine{}, 1.f);
    nextPictureChangeMs_ = stage_->nextAnimationChangeMs(stage_->timeMs());
    ++framesDrawn_;
}

void Runtime::drawNow() {
    composeFrame();
    renderer_->endFrame();
}

bool Runtime::savePng(const std::string& path) {
    // Read before presenting: after a swap the back buffer's content is undefined.
    changed_ = true;  // a picture to keep shows the tree as it is now, whoever changed it
    composeFrame();
    const bool saved = renderer_->savePng(path);
    renderer_->endFrame();
    return saved;
}

void Runtime::wake() {
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
}

void Runtime::handleSdlEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
        case SDL_QUIT: requestQuit(); break;
        case SDL_MOUSEBUTTONDOWN: {
            // A press on a bar beside the content is nobody's.
            const Vec2 at{float(e.button.x), float(e.button.y)};
            if (e.button.button == SDL_BUTTON_LEFT && renderer_->onCanvas(at)) {
                mouseDown_ = true;
                const Vec2 p = renderer_->toCanvas(at);
                touch(TouchPhase::began, p.x, p.y);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (mouseDown_) {
                const Vec2 p = renderer_->toCanvas({float(e.motion.x), float(e.motion.y)});
                touch(TouchPhase::moved, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                const Vec2 p = renderer_->toCanvas({float(e.button.x), float(e.button.y)});
                touch(TouchPhase::ended, p.x, p.y);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat)
                key({keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN ? KeyPhase::down : KeyPhase::up});
            break;
        case SDL_TEXTINPUT: textInput(e.text.text); break;
        case SDL_APP_WILLENTERBACKGROUND: suspend(); break;
        case SDL_APP_DIDENTERFOREGROUND: resume(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) suspend();
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) resume();
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                dirty_ = true;
            break;
        default: break;
    }
}

void Runtime::pumpSdlEvents(int waitMs) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::max(1, waitMs))) {
        handleSdlEvent(&e);
        while (SDL_PollEvent(&e)) handleSdlEvent(&e);
    }
}

int Runtime::waitBeforeNextFrameMs(int64_t frameStartMs) const {
    if (suspended_) return kIdleWaitMs;
    if (scheduler_.hasRunningTweens() || scenes_->transitioning())
        return int(std::max<int64_t>(1, kFrameMs - (clock_.monotonicMs() - frameStartMs)));
    // Otherwise nothing moves until the next timer or the next picture of a looping sprite.
    std::optional<int64_t> due = scheduler_.nextTimerDue();
    if (nextPictureChangeMs_ && (!due || *nextPictureChangeMs_ < *due)) due = nextPictureChangeMs_;
    return due ? int(std::clamp<int64_t>(*due - timeMs(), 1, kIdleWaitMs)) : kIdleWaitMs;
}

bool Runtime::settled() const {
    const auto due = scheduler_.nextTimerDue();
    return !dirty_ && !prefetchPending_ && !scenes_->transitioning() && !scheduler_.hasRunningTweens() &&
           !(due && *due <= timeMs());
}

void Runtime::run() {
    while (!quit_) {
        const int64_t frameStart = clock_.monotonicMs();
        step();
        if (quit_) break;
        pumpSdlEvents(waitBeforeNextFrameMs(frameStart));
        // At most one frame per display refresh: input that comes sooner waits for the next one.
        const int64_t rest = kFrameMs - (clock_.monotonicMs() - frameStart);
        if (rest > 0 && dirty_) SDL_Delay(Uint32(rest));
    }
}

bool Runtime::runUntilSettled(int maxMs) {
    const int64_t until = clock_.monotonicMs() + maxMs;
    while (!quit_ && clock_.monotonicMs() < until) {
        const int64_t frameStart = clock_.monotonicMs();
        step();
        if (framesDrawn_ > 0 && settled()) return true;
        pumpSdlEvents(waitBeforeNextFrameMs(frameStart));
    }
    return false;
}

}  // namespace engine
