#include "engine/render/Renderer.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <utility>

#include "engine/display/Sprite.h"
#include "engine/render/BlendFill.h"
#include "engine/render/PictureDensities.h"
#include "engine/render/PngFile.h"
#include "engine/render/Shrink.h"
#include "engine/render/UnclearedSurface.h"
#include "engine/text/Fonts.h"
#include "platform/Log.h"
#include "platform/desktop/ImageLibrary.h"

namespace engine {

namespace {

// A canvas over pages the system hands out zeroed, all mapped at once: SDL's own surface
// would clear them once more, and each page would be mapped by a fault of its own as the
// first frame reaches it.
SDL_Surface* zeroedCanvas(int width, int height, Uint32 format) {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pixels == MAP_FAILED) return nullptr;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, format);
    if (!canvas) munmap(pixels, bytes);
    return canvas;
}

void freeCanvas(SDL_Surface* canvas) {
    void* pixels = canvas->pixels;
    const size_t bytes = size_t(canvas->pitch) * size_t(canvas->h);
    SDL_FreeSurface(canvas);
    munmap(pixels, bytes);
}

constexpr size_t kTextCacheLimit = 1024;

// SDL2_image is opened on the first picture decoded or saved; where it cannot be,
// SDL's error says why.
const platform::ImageLibrary* images() {
    std::string missing;
    const platform::ImageLibrary* library = platform::ImageLibrary::get(missing);
    if (!library) SDL_SetError("%s", missing.c_str());
    return library;
}

SDL_Surface* loadPicture(const std::string& file) {
    const platform::ImageLibrary* library = images();
    return library ? library->load(file.c_str()) : nullptr;
}

bool savePicture(SDL_Surface* surface, const std::string& file) {
    const platform::ImageLibrary* library = images();
    return library && library->savePng(surface, file.c_str()) == 0;
}

SDL_Color toSdl(Color c, float alpha) {
    return {c.r, c.g, c.b, static_cast<Uint8>(std::clamp(float(c.a) * alpha, 0.f, 255.f))};
}

int cornerSegments(float radius) { return std::clamp(int(radius / 2), 4, 16); }

// Outline of a rounded box, clockwise, with `segments` steps per corner arc (a
// zero radius repeats the corner point, so that two outlines always pair up).
std::vector<Vec2> roundedOutline(const Bounds& b, float radius, int segments) {
    radius = std::clamp(radius, 0.f, std::min(b.width(), b.height()) / 2);
    const Vec2 centres[4] = {{b.xMax - radius, b.yMin + radius},
                             {b.xMax - radius, b.yMax - radius},
                             {b.xMin + radius, b.yMax - radius},
                             {b.xMin + radius, b.yMin + radius}};
    std::vector<Vec2> out;
    for (int corner = 0; corner < 4; ++corner) {
        const float startAngle = -float(M_PI) / 2 + float(corner) * float(M_PI) / 2;
        for (int s = 0; s <= segments; ++s) {
            const float a = startAngle + float(M_PI) / 2 * float(s) / float(segments);
            out.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
    return out;
}

// Whether pictures and lines are copied into this canvas from their own pixels (see blendCopy).
bool copiesOwnPixels(const SDL_Surface* canvas) {
    return canvas && canvas->format->format == SDL_PIXELFORMAT_ARGB8888;
}

int circleSegments(float r) { return std::clamp(int(r), 16, 96); }

std::vector<Vec2> circleOutline(Vec2 c, float r, int segments) {
    std::vector<Vec2> out;
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * float(M_PI) * float(s) / float(segments);
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

}  // namespace

Renderer::Renderer(RenderTarget target, int width, int height, const std::string& title, std::string assetDir,
                   Fonts& fonts, platform::Log& log, WindowRenderer windowRenderer, std::string pictureCacheDir)
    : width_(width),
      height_(height),
      assetDir_(std::move(assetDir)),
      pictureCacheDir_(std::move(pictureCacheDir)),
      fonts_(fonts),
      log_(log) {
    if (target == RenderTarget::window) {
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("cannot start video: ") + SDL_GetError());
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
        openWindowRenderer(windowRenderer);
    } else {
        surface_ = zeroedCanvas(width, height, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) throw std::runtime_error(std::string("cannot create a frame surface: ") + SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!renderer_) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

Renderer::~Renderer() {
    for (auto& [picture, job] : keeping_) job.wait();
    for (auto& [picture, job] : ahead_)
        for (SDL_Surface* s : job.get().frames) SDL_FreeSurface(s);
    for (auto& [k, frames] : pictures_)
        for (auto& t : frames) release(t);
    for (auto& [k, t] : textLines_) release(t);
    if (placeholder_) release(*placeholder_);
    for (SDL_Texture* t : snapshots_) SDL_DestroyTexture(t);
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) freeCanvas(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

namespace {

// Whether this machine has a GPU the window could draw with.
bool hasRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// The GL implementation behind the current renderer's context, if it is GL.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    GetString getString = nullptr;
    void* symbol = SDL_GL_GetProcAddress("glGetString");
    std::memcpy(&getString, &symbol, sizeof getString);
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool softwareGl(const std::string& name) {
    for (const char* s : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (name.find(s) != std::string::npos) return true;
    return false;
}

}  // namespace

void Renderer::openWindowRenderer(WindowRenderer choice) {
    // A GL stack that draws on the processor costs far more than drawing into the window's
    // pixels directly, so without a GPU the window is drawn in software.
    if (choice == WindowRenderer::automatic && !hasRenderNode()) choice = WindowRenderer::software;
    if (choice != WindowRenderer::software) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ && choice == WindowRenderer::automatic && softwareGl(glRendererName(renderer_))) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (renderer_) {
            canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
            if (canvas_) {
                SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
                SDL_SetRenderTarget(renderer_, canvas_);
                return;
            }
            log_.line(std::string("render: no canvas on the GPU, drawing in software: ") + SDL_GetError());
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    // Copied into the window's own pixels, never a GL texture standing in for them; a
    // canvas in the window's pixel format is copied without conversion.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown) return;
    const Uint32 format = shown->format->BytesPerPixel == 4 ? shown->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888);
    surface_ = zeroedCanvas(width_, height_, format);
    if (!surface_) return;
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

Letterbox Renderer::windowBox() const {
    Letterbox box(width_, height_);
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        box.fit(w, h);
    }
    return box;
}

Vec2 Renderer::toCanvas(Vec2 windowPoint) const { return windowBox().toCanvas(windowPoint); }

bool Renderer::onCanvas(Vec2 windowPoint) const { return windowBox().onCanvas(windowPoint); }

void Renderer::showCanvas() {
    Letterbox box(width_, height_);
    if (canvas_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);  // pixels, which a high-density screen has more of
        box.fit(w, h);
        const Letterbox::Area& a = box.area();
        const SDL_Rect place{a.x, a.y, a.w, a.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, canvas_, nullptr, &place);
        SDL_RenderPresent(renderer_);
        SDL_SetRenderTarget(renderer_, canvas_);
        return;
    }
    // After a resize the window hands out a new surface of the new size.
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown) return;
    box.fit(shown->w, shown->h);
    const Letterbox::Area& a = box.area();
    SDL_Rect place{a.x, a.y, a.w, a.h};
    if (a.w != shown->w || a.h != shown->h) SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    if (a.w == width_ && a.h == height_)
        SDL_BlitSurface(surface_, nullptr, shown, &place);
    else if (surface_->format->format != shown->format->format ||
             SDL_SoftStretchLinear(surface_, nullptr, shown, &place) != 0)
        SDL_BlitScaled(surface_, nullptr, shown, &place);
    SDL_UpdateWindowSurface(window_);
}

void Renderer::logOnce(const std::string& message) {
    if (logged_.insert(message).second) log_.line(message);
}

void Renderer::beginFrame(Color clear, int64_t timeMs, FrameGround ground) {
    frameTimeMs_ = timeMs;
    clear_ = clear;
    clips_.clear();
    applyClip();
    if (ground == FrameGround::coveredWhole) return;
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::endFrame() {
    if (!canvas_) SDL_RenderPresent(renderer_);
    if (window_) showCanvas();
    // What the first frame drew is kept for later starts once it is on the screen.
    fonts_.keepFirstFrame();
    startKeeping();
}

bool Renderer::savePng(const std::string& path) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
              savePicture(shot, path);
    SDL_FreeSurface(shot);
    return ok;
}

Color Renderer::pixel(int x, int y) {
    Uint32 value = 0;
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &value, 4) != 0) return {0, 0, 0, 0};
    return {Uint8(value >> 16), Uint8(value >> 8), Uint8(value), Uint8(value >> 24)};
}

bool Renderer::beginSnapshot(size_t slot) {
    if (snapshots_.size() <= slot) snapshots_.resize(slot + 1, nullptr);
    SDL_Texture*& t = snapshots_[slot];
    if (!t) {
        // In the screen's own pixel format, so that copying one is a plain copy of rows.
        const Uint32 format = surface_ ? surface_->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888);
        t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!t) {
            logOnce(std::string("render: no snapshot texture: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(renderer_, t) != 0) return false;
    screenClips_ = std::exchange(clips_, {});
    applyClip();
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(renderer_);
    return true;
}

void Renderer::endSnapshot() {
    SDL_SetRenderTarget(renderer_, canvas_);
    clips_ = std::exchange(screenClips_, {});
    applyClip();
}

void Renderer::drawSnapshot(size_t slot, Vec2 topLeft) {
    if (slot >= snapshots_.size() || !snapshots_[slot]) return;
    const SDL_Rect dst{int(std::lround(topLeft.x)), int(std::lround(topLeft.y)), width_, height_};
    SDL_RenderCopy(renderer_, snapshots_[slot], nullptr, &dst);
}

void Renderer::pushClip(const Affine& world, const Bounds& box) {
    const Vec2 a = world.apply({box.xMin, box.yMin}), b = world.apply({box.xMax, box.yMax});
    Bounds w{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // A clip reaches no further than the screen or the clip it lies in: what it holds off the
    // screen (the rows of a closed side menu) is then neither decoded nor drawn.
    const Bounds o = clips_.empty() ? Bounds{0, 0, float(width_), float(height_)} : clips_.back();
    w = {std::max(w.xMin, o.xMin), std::max(w.yMin, o.yMin), std::min(w.xMax, o.xMax), std::min(w.yMax, o.yMax)};
    if (w.xMax < w.xMin) w.xMax = w.xMin;
    if (w.yMax < w.yMin) w.yMax = w.yMin;
    clips_.push_back(w);
    applyClip();
}

void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        pixelClip_ = {0, 0, width_, height_};
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        const Bounds& w = clips_.back();
        SDL_Rect r{int(std::floor(w.xMin)), int(std::floor(w.yMin)), int(std::ceil(w.width())),
                   int(std::ceil(w.height()))};
        const SDL_Rect screen{0, 0, width_, height_};
        SDL_Rect shown{0, 0, 0, 0};
        SDL_IntersectRect(&r, &screen, &shown);
        pixelClip_ = {shown.x, shown.y, shown.w, shown.h};
        SDL_RenderSetClipRect(renderer_, &r);
    }
}

bool Renderer::drawsStraightIntoCanvas() const {
    if (!surface_ || SDL_GetRenderTarget(renderer_)) return false;
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    return scaleX == 1 && scaleY == 1 && view.x == 0 && view.y == 0 && view.w == surface_->w && view.h == surface_->h;
}

bool Renderer::blendIntoCanvas(const SDL_FRect& r, Color c) {
    // Only straight into the canvas on the processor, where SDL draws without scaling.
    if (!drawsStraightIntoCanvas()) return false;
    // The rectangle SDL's software renderer fills for these coordinates, within the clip.
    SDL_Rect rect{int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&rect, &clip, &rect)) return true;
    }
    // What is queued before this fill lands first.
    SDL_RenderFlush(renderer_);
    return blendFillRect(surface_, rect, SDL_Color{c.r, c.g, c.b, c.a});
}

void Renderer::setFillBlend(uint8_t alpha) {
    // Opaque fills replace what is below: far cheaper than blending in software.
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Renderer::fillPolygon(const Affine& world, const std::vector<Vec2>& outline, Color color) {
    if (outline.size() < 3 || color.a == 0) return;
    std::vector<SDL_Vertex> v;
    v.reserve(outline.size() + 1);
    Vec2 centre{0, 0};
    for (const auto& p : outline) centre = {centre.x + p.x, centre.y + p.y};
    centre = {centre.x / float(outline.size()), centre.y / float(outline.size())};
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const Vec2 wc = world.apply(centre);
    v.push_back({{wc.x, wc.y}, c, {0, 0}});
    for (const auto& p : outline) {
        const Vec2 w = world.apply(p);
        v.push_back({{w.x, w.y}, c, {0, 0}});
    }
    setFillBlend(color.a);
    std::vector<int> idx;
    for (size_t i = 1; i <= outline.size(); ++i) {
        idx.push_back(0);
        idx.push_back(int(i));
        idx.push_back(int(i % outline.size() + 1));
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void Renderer::fillStrip(const Affine& world, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                         Color color) {
    if (outer.size() != inner.size() || outer.size() < 2 || color.a == 0) return;
    const SDL_Color c{color.r, color.g, color.b, color.a};
    std::vector<SDL_Vertex> v;
    for (size_t i = 0; i < outer.size(); ++i) {
        const Vec2 o = world.apply(outer[i]), n = world.apply(inner[i]);
        v.push_back({{o.x, o.y}, c, {0, 0}});
        v.push_back({{n.x, n.y}, c, {0, 0}});
    }
    std::vector<int> idx;
    const int n = int(outer.size());
    for (int i = 0; i < n; ++i) {
        const int a = 2 * i, b = 2 * i + 1, c2 = 2 * ((i + 1) % n), d = 2 * ((i + 1) % n) + 1;
        idx.insert(idx.end(), {a, b, c2, b, d, c2});
    }
    setFillBlend(color.a);
    SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void Renderer::fillRoundedBox(const Affine& world, const Bounds& box, float radius, Color c) {
    const std::vector<Vec2> outline = roundedOutline(box, radius, cornerSegments(radius));
    if (c.a < 255 || std::fabs(world.b) > 1e-6f || std::fabs(world.c) > 1e-6f) return fillPolygon(world, outline, c);
    // An opaque upright box: the pixels well inside its straight edges are a plain fill, and the
    // triangles are drawn only over the rest (through clips), so every pixel is what they would give.
    radius = std::clamp(radius, 0.f, std::min(box.width(), box.height()) / 2);
    const Vec2 p = world.apply({box.xMin, box.yMin}), q = world.apply({box.xMax, box.yMax});
    const float x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x), y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    const float rx = radius * std::fabs(world.a), ry = radius * std::fabs(world.d);
    // Whole pixels a pixel clear of the edges: a band across the full width, and one down the full height.
    const int wideL = int(std::ceil(x0)) + 1, wideR = int(std::floor(x1)) - 1;
    const int wideT = int(std::ceil(y0 + ry)) + 1, wideB = int(std::floor(y1 - ry)) - 1;
    const int tallL = int(std::ceil(x0 + rx)) + 1, tallR = int(std::floor(x1 - rx)) - 1;
    const int tallT = int(std::ceil(y0)) + 1, tallB = int(std::floor(y1)) - 1;
    if (tallR <= tallL || wideR <= tallR || tallL <= wideL || wideB <= wideT || wideT <= tallT || tallB <= wideB)
        return fillPolygon(world, outline, c);
    setFillBlend(c.a);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_Rect inner[2] = {{wideL, wideT, wideR - wideL, wideB - wideT}, {tallL, tallT, tallR - tallL, tallB - tallT}};
    SDL_RenderFillRects(renderer_, inner, 2);
    // What the two plain fills leave of the box, in horizontal slabs.
    const int l = int(std::floor(x0)) - 1, r = int(std::ceil(x1)) + 1, t = int(std::floor(y0)) - 1,
              b = int(std::ceil(y1)) + 1;
    const SDL_Rect rest[8] = {{l, t, r - l, tallT - t},           {l, tallT, tallL - l, wideT - tallT},
                              {tallR, tallT, r - tallR, wideT - tallT}, {l, wideT, wideL - l, wideB - wideT},
                              {wideR, wideT, r - wideR, wideB - wideT}, {l, wideB, tallL - l, tallB - wideB},
                              {tallR, wideB, r - tallR, tallB - wideB}, {l, tallB, r - l, b - tallB}};
    const SDL_Rect clip{pixelClip_.x, pixelClip_.y, pixelClip_.w, pixelClip_.h};
    for (const SDL_Rect& part : rest) {
        SDL_Rect shown;
        if (!SDL_IntersectRect(&part, &clip, &shown)) continue;
        SDL_RenderSetClipRect(renderer_, &shown);
        fillPolygon(world, outline, c);
    }
    applyClip();
}

void Renderer::drawRoundedRect(const Affine& world, const Bounds& box, float radius, std::optional<Color> fill,
                               Color stroke, float strokeWidth, float alpha) {
    if (fill) {
        Color c = *fill;
        c.a = toSdl(c, alpha).a;
        if (radius < 0.5f && std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
            // An upright plain rectangle: a straight fill, far cheaper than triangles in software.
            const Vec2 p = world.apply({box.xMin, box.yMin}), q = world.apply({box.xMax, box.yMax});
            const SDL_FRect r{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
            // Blending nothing in leaves every pixel as it is.
            if (c.a > 0 && !(c.a < 255 && blendIntoCanvas(r, c))) {
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                setFillBlend(c.a);
                SDL_RenderFillRectF(renderer_, &r);
            }
        } else {
            fillRoundedBox(world, box, radius, c);
        }
    }
    if (strokeWidth > 0 && stroke.a > 0) {
        Color c = stroke;
        c.a = toSdl(c, alpha).a;
        const float h = strokeWidth / 2;
        const Bounds outer{box.xMin - h, box.yMin - h, box.xMax + h, box.yMax + h};
        const Bounds inner{box.xMin + h, box.yMin + h, box.xMax - h, box.yMax - h};
        const int segments = cornerSegments(radius + h);
        fillStrip(world, roundedOutline(outer, radius + h, segments),
                  roundedOutline(inner, std::max(0.f, radius - h), segments), c);
    }
}

void Renderer::drawCircle(const Affine& world, Vec2 centre, float radius, std::optional<Color> fill, Color stroke,
                          float strokeWidth, float alpha) {
    const float reach = radius + strokeWidth / 2;
    if (outsideView(world, {centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach})) return;
    if (fill) {
        Color c = *fill;
        c.a = toSdl(c, alpha).a;
        fillPolygon(world, circleOutline(centre, radius, circleSegments(radius)), c);
    }
    if (strokeWidth > 0 && stroke.a > 0) {
        Color c = stroke;
        c.a = toSdl(c, alpha).a;
        const float h = strokeWidth / 2;
        // Both edges of a ring need the same number of points.
        const int segments = circleSegments(radius + h);
        fillStrip(world, circleOutline(centre, radius + h, segments),
                  circleOutline(centre, std::max(0.f, radius - h), segments), c);
    }
}

void Renderer::drawLine(const Affine& world, Vec2 from, Vec2 to, float lineWidth, Color color, float alpha) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    const float h = lineWidth / 2;
    if (outsideView(world, {std::min(from.x, to.x) - h, std::min(from.y, to.y) - h, std::max(from.x, to.x) + h,
                            std::max(from.y, to.y) + h}))
        return;
    const float nx = -dy / len * lineWidth / 2, ny = dx / len * lineWidth / 2;
    Color c = color;
    c.a = toSdl(c, alpha).a;
    fillPolygon(world, {{from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny},
                        {from.x - nx, from.y - ny}},
                c);
}

Renderer::Texture& Renderer::placeholder() {
    if (!placeholder_) {
        // A magenta and black checkerboard: impossible to mistake for a real picture.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                    ((x / 4 + y / 4) % 2) ? 0xFFFF00FFu : 0xFF000000u;
        placeholder_ = textureOf(s);
    }
    return *placeholder_;
}

namespace {

// The pixels SDL's software renderer gives a box of this size: it cuts a rectangle's size to
// whole pixels. A picture made at that size is copied 1:1, not scaled again in every frame.
int boxPixels(float size) { return std::max(1, int(std::fabs(size))); }

bool allOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

// The part of an ARGB8888 `source` given, scaled down to w x h when it is larger.
SDL_Surface* cutAndScale(SDL_Surface* source, SDL_Rect part, int w, int h) {
    // Each axis shrinks to the box, never grows: a larger box is still stretched when drawn.
    w = w > 0 ? std::min(w, part.w) : part.w;
    h = h > 0 ? std::min(h, part.h) : part.h;
    SDL_Surface* out = unclearedSurface(w, h);
    if (!out) return nullptr;
    if (w == part.w && h == part.h) {
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<Uint8*>(out->pixels) + size_t(y) * size_t(w) * 4,
                        static_cast<const Uint8*>(source->pixels) + (part.y + y) * source->pitch + part.x * 4,
                        size_t(w) * 4);
        return out;
    }
    shrinkLinear(source, part, out);
    return out;
}

}  // namespace

Renderer::Picture Renderer::pictureFor(const std::string& path, const Bounds& box) {
    return {path, boxPixels(box.width()), boxPixels(box.height())};
}

Renderer::Picture Renderer::pictureFor(const ImageSheet& sheet, const Bounds& frameBox) {
    return {sheet.path, boxPixels(frameBox.width()), boxPixels(frameBox.height()), sheet.columns, sheet.rows,
            sheet.frameCount};
}

namespace {

// A picture kept at its drawn size: a header naming the file it came from, then its
// frames as raw pixels, so a later start reads it without decoding or scaling.
struct CacheHeader {
    char magic[4] = {'P', 'I', 'C', '1'};
    int64_t sourceBytes = 0, sourceTime = 0;
    int32_t frames = 0, w = 0, h = 0;
};

// One file name per picture and size; '%' and '/' are escaped so that two paths never meet.
std::string cacheName(const Renderer::Picture& p) {
    std::string name;
    for (char c : p.path) name += c == '%' ? "%25" : c == '/' ? "%2F" : std::string(1, c);
    return name + "@" + std::to_string(p.w) + "x" + std::to_string(p.h) + "-" + std::to_string(p.columns) + "x" +
           std::to_string(p.rows) + "-" + std::to_string(p.frames) + ".pixels";
}

bool sourceStamp(const std::string& file, CacheHeader& h) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec) return false;
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return false;
    h.sourceBytes = int64_t(bytes);
    h.sourceTime = int64_t(time.time_since_epoch().count());
    return true;
}

// The pixels kept for frame `index` of `p`: the file placed at their first row, and their
// size; none when the file is missing, stale, cut short or not what `p` asks for.
struct KeptFrame {
    std::ifstream in;
    int w = 0, h = 0;
};
std::optional<KeptFrame> openKeptFrame(const std::string& cacheFile, const CacheHeader& expected,
                                       const Renderer::Picture& p, size_t index) {
    KeptFrame kept{std::ifstream(cacheFile, std::ios::binary)};
    std::ifstream& in = kept.in;
    CacheHeader h;
    // A kept frame is never larger than the box it was scaled down to.
    const int maxW = p.w > 0 ? p.w : 16384, maxH = p.h > 0 ? p.h : 16384;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, expected.magic, 4) != 0 ||
        h.sourceBytes != expected.sourceBytes || h.sourceTime != expected.sourceTime ||
        h.frames != std::max(1, p.frames) || index >= size_t(h.frames) || h.w <= 0 || h.h <= 0 || h.w > maxW ||
        h.h > maxH)
        return std::nullopt;
    const std::streamoff frameBytes = std::streamoff(h.w) * h.h * 4;
    if (!in.seekg(0, std::ios::end) || in.tellg() != std::streamoff(sizeof h) + h.frames * frameBytes ||
        !in.seekg(std::streamoff(sizeof h) + std::streamoff(index) * frameBytes))
        return std::nullopt;
    kept.w = h.w;
    kept.h = h.h;
    return kept;
}

// A picture's frames written to the picture cache one after another, beside the kept file
// and renamed over it once whole, so a reader never sees half a file.
class CacheWriter {
public:
    CacheWriter(std::string cacheFile, const CacheHeader& stamp)
        : file_(std::move(cacheFile)), part_(file_ + ".part"), header_(stamp), out_(part_, std::ios::binary | std::ios::trunc) {
        out_.write(reinterpret_cast<const char*>(&header_), sizeof header_);  // its frames are counted at the end
    }
    ~CacheWriter() {
        if (kept_) return;
        out_.close();
        std::error_code ec;
        std::filesystem::remove(part_, ec);
    }
    CacheWriter(const CacheWriter&) = delete;
    CacheWriter& operator=(const CacheWriter&) = delete;

    // Appends the pixels of `area` of `s` (null: a frame that could not be made); every frame is of one size.
    void append(const SDL_Surface* s, const SDL_Rect& area) {
        if (!s || (header_.frames > 0 && (area.w != header_.w || area.h != header_.h))) {
            out_.setstate(std::ios::failbit);
            return;
        }
        header_.w = area.w;
        header_.h = area.h;
        ++header_.frames;
        const std::streamsize row = std::streamsize(area.w) * 4;
        const char* first = static_cast<const char*>(s->pixels) + area.y * s->pitch + area.x * 4;
        // Rows without padding go in one piece: one write instead of one per row.
        if (s->pitch == row) out_.write(first, row * area.h);
        else
            for (int y = 0; y < area.h; ++y) out_.write(first + y * s->pitch, row);
    }
    // Puts the whole file in place; false when it could not be kept.
    bool finish() {
        out_.seekp(0);
        out_.write(reinterpret_cast<const char*>(&header_), sizeof header_);
        out_.close();
        if (!out_ || header_.frames == 0) return false;
        std::error_code ec;
        std::filesystem::rename(part_, file_, ec);
        kept_ = !ec;
        return kept_;
    }

private:
    std::string file_, part_;
    CacheHeader header_;
    std::ofstream out_;
    bool kept_ = false;
};

// Where frame `i` of `p` lies in its decoded file (a plain picture: all of it); none when
// the file does not fit the sheet's geometry.
std::optional<SDL_Rect> frameArea(const SDL_Surface* file, const Renderer::Picture& p, int i) {
    if (p.frames == 0) return SDL_Rect{0, 0, file->w, file->h};
    if (p.columns <= 0 || p.rows <= 0 || file->w % p.columns != 0 || file->h % p.rows != 0 ||
        p.frames > p.columns * p.rows)
        return std::nullopt;
    const int fw = file->w / p.columns, fh = file->h / p.rows;
    return SDL_Rect{i % p.columns * fw, i / p.columns * fh, fw, fh};
}

// Whether a frame is kept as it lies in the file: its box is at least as large (and then
// stretches it when drawn), as cutAndScale never grows a picture.
bool keptUnscaled(const SDL_Rect& area, const Renderer::Picture& p) {
    return (p.w <= 0 || p.w >= area.w) && (p.h <= 0 || p.h >= area.h);
}

// A picture file as ARGB8888: through the app's own decoder, else through the general loader.
SDL_Surface* readFile(const std::string& path) {
    if (SDL_Surface* file = decodePlainPng(path)) return file;
    SDL_Surface* loaded = loadPicture(path);
    if (!loaded) return nullptr;
    SDL_Surface* file = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return file;
}

// Frame `frame` of the sheet `p` in `file`, cut and scaled as from the whole file, with the
// file inflated only down to the frame's row of frames; null when that cannot be done.
SDL_Surface* decodeFrameAlone(const std::string& file, const Renderer::Picture& p, size_t frame) {
    if (p.columns <= 0 || p.rows <= 0 || p.frames > p.columns * p.rows || frame >= size_t(p.frames)) return nullptr;
    const int row = int(frame) / p.columns, column = int(frame) % p.columns;
    // The frame's row of frames, read as far as the frame's right edge.
    SDL_Surface* top =
        decodePlainPngTop(file, uint32_t(row + 1), uint32_t(p.rows), uint32_t(column + 1), uint32_t(p.columns));
    if (!top) return nullptr;
    const int fw = top->w / (column + 1), fh = top->h / (row + 1);
    SDL_Surface* out = cutAndScale(top, {column * fw, row * fh, fw, fh}, p.w, p.h);
    SDL_FreeSurface(top);
    return out;
}

}  // namespace

std::string Renderer::fileToDecode(const Picture& p) const {
    const int columns = p.frames > 0 ? p.columns : 1, rows = p.frames > 0 ? p.rows : 1;
    if (p.w <= 0 || p.h <= 0 || columns <= 0 || rows <= 0) return p.path;
    // A sheet whose file does not split into its frames is read from that file, which says so.
    if (p.frames > 0) {
        const auto full = imageSize(p.path);
        if (!full || full->first % columns != 0 || full->second % rows != 0) return p.path;
    }
    for (const CopyDensity& density : kCopyDensities) {
        const std::string copy = copyPath(p.path, density);
        // A copy that does not split into the sheet's frames, or would be stretched, is passed over.
        const auto size = imageSize(copy);
        if (size && size->first % columns == 0 && size->second % rows == 0 && size->first / columns >= p.w &&
            size->second / rows >= p.h)
            return copy;
    }
    return p.path;
}

Renderer::Decoded Renderer::decode(const Picture& p, size_t frame, Missing missing) const {
    CacheHeader stamp;
    // Kept pixels are stamped with the full file, which the generator rewrites whenever a smaller copy changes.
    if (pictureCacheDir_.empty() || !sourceStamp(assetDir_ + "/" + p.path, stamp)) return {decodeFile(p)};
    const std::string source = assetDir_ + "/" + fileToDecode(p);
    const std::string cacheFile = pictureCacheDir_ + "/" + cacheName(p);
    const size_t count = size_t(std::max(1, p.frames));
    // A sheet's first frame need not wait for the rest of its file.
    if (missing == Missing::frameFirst && p.frames > 1)
        if (SDL_Surface* alone = decodeFrameAlone(source, p, frame)) {
            Decoded d{std::vector<SDL_Surface*>(count, nullptr), false, true};
            d.frames[frame] = alone;
            return d;
        }
    SDL_Surface* file = readFile(source);
    if (!file || !frameArea(file, p, 0)) {
        SDL_FreeSurface(file);
        return {};
    }
    // Each frame goes to the picture cache as it is made, and all but the one asked for are
    // let go at once: they wait in the kept file until drawn. A frame kept as it lies in the
    // file is written from there without being cut.
    Decoded d{std::vector<SDL_Surface*>(count, nullptr)};
    CacheWriter writer(cacheFile, stamp);
    for (size_t i = 0; i < count; ++i) {
        const SDL_Rect area = *frameArea(file, p, int(i));
        if (i != frame && keptUnscaled(area, p)) {
            writer.append(file, area);
            continue;
        }
        // A plain picture drawn at its own size or larger is the file as it is.
        SDL_Surface* made = p.frames == 0 && keptUnscaled(area, p) ? std::exchange(file, nullptr)
                                                                   : cutAndScale(file, area, p.w, p.h);
        writer.append(made, made ? SDL_Rect{0, 0, made->w, made->h} : area);
        if (i == frame) d.frames[i] = made;
        else SDL_FreeSurface(made);
    }
    d.kept = writer.finish();
    // What cannot wait in the picture cache is made now.
    for (size_t i = 0; !d.kept && file && i < count; ++i)
        if (!d.frames[i]) d.frames[i] = cutAndScale(file, *frameArea(file, p, int(i)), p.w, p.h);
    SDL_FreeSurface(file);
    return d;
}

std::vector<SDL_Surface*> Renderer::decodeFile(const Picture& p) const {
    std::vector<SDL_Surface*> out;
    SDL_Surface* file = readFile(assetDir_ + "/" + fileToDecode(p));
    if (!file || !frameArea(file, p, 0)) {
        SDL_FreeSurface(file);
        return out;
    }
    if (p.frames == 0 && keptUnscaled(*frameArea(file, p, 0), p)) {
        out.push_back(file);  // drawn at its own size or larger: the file as it is
        return out;
    }
    // Each frame cut once, so a neighbour's edge never bleeds into it when scaled.
    for (int i = 0; i < std::max(1, p.frames); ++i) out.push_back(cutAndScale(file, *frameArea(file, p, i), p.w, p.h));
    SDL_FreeSurface(file);
    return out;
}

std::optional<Renderer::Texture> Renderer::keptTexture(const Picture& p, size_t frame) {
    CacheHeader stamp;
    if (pictureCacheDir_.empty() || !sourceStamp(assetDir_ + "/" + p.path, stamp)) return std::nullopt;
    const std::string file = pictureCacheDir_ + "/" + cacheName(p);
    std::optional<KeptFrame> kept = openKeptFrame(file, stamp, p, frame);
    if (!kept) return std::nullopt;
    const int w = kept->w, h = kept->h;
    // A canvas drawn on the processor copies the kept pixels from the file itself, mapped.
    if (copiesOwnPixels(surface_))
        if (std::optional<Texture> mapped = mappedFrame(file, int64_t(kept->in.tellg()), w, h)) return mapped;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return std::nullopt;
    // Read through one buffer of a few rows: no whole copy of the pixels is held beside the texture.
    constexpr int kBandBytes = 64 * 1024;
    const int bandRows = std::clamp(kBandBytes / (w * 4), 1, h);
    std::vector<Uint32> band(size_t(w) * size_t(bandRows));
    bool opaque = true;
    for (int y = 0; y < h; y += bandRows) {
        const int rows = std::min(bandRows, h - y);
        const auto end = band.begin() + std::ptrdiff_t(w) * rows;
        const SDL_Rect part{0, y, w, rows};
        if (!kept->in.read(reinterpret_cast<char*>(band.data()), std::streamsize(w) * rows * 4) ||
            SDL_UpdateTexture(texture, &part, band.data(), w * 4) != 0) {
            SDL_DestroyTexture(texture);
            return std::nullopt;
        }
        opaque = opaque && std::all_of(band.begin(), end, [](Uint32 pixel) { return pixel >> 24 == 0xFF; });
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return Texture{texture, w, h, opaque};
}

std::optional<Renderer::Texture> Renderer::mappedFrame(const std::string& file, int64_t offset, int w, int h) const {
    if (offset < 0) return std::nullopt;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // From the page the pixels start in; the file was checked to hold them whole.
    const int64_t page = sysconf(_SC_PAGESIZE);
    const int64_t start = offset / page * page;
    const size_t bytes = size_t(offset - start) + size_t(w) * size_t(h) * 4;
    void* mapping = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, off_t(start));
    ::close(fd);
    if (mapping == MAP_FAILED) return std::nullopt;
    // Read only: SDL never writes to a surface it copies from.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<char*>(mapping) + (offset - start), w, h, 32,
                                                             w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) {
        munmap(mapping, bytes);
        return std::nullopt;
    }
    Texture t{nullptr, w, h};
    t.pixels = pixels;
    t.mapping = mapping;
    t.mappingBytes = bytes;
    return t;
}

void Renderer::release(Texture& t) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.pixels) SDL_FreeSurface(t.pixels);
    if (t.mapping) munmap(t.mapping, t.mappingBytes);
    t.texture = nullptr;
    t.pixels = nullptr;
    t.mapping = nullptr;
}

bool Renderer::needsSdlTexture(Texture& t) {
    if (t.texture || !t.pixels) return t.texture != nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, t.pixels);
    if (!texture) return false;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const bool opaque = allOpaque(t.pixels);
    release(t);
    t.texture = texture;
    t.opaque = opaque;
    return true;
}

bool Renderer::adoptKept(const Picture& picture, size_t frame) {
    std::optional<Texture> kept = keptTexture(picture, frame);
    if (!kept) return false;
    Frames frames(size_t(std::max(1, picture.frames)));
    frames[frame] = *kept;
    pictures_[picture] = std::move(frames);
    return true;
}

Renderer::Texture Renderer::textureOf(SDL_Surface* surface) {
    // On a canvas drawn on the processor the decoded pixels are the picture's own, copied
    // 1:1 into the canvas: no texture is allocated and filled with a copy of them unless
    // SDL has to draw them.
    if (copiesOwnPixels(surface_) && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        Texture t{nullptr, surface->w, surface->h};
        t.pixels = surface;
        return t;
    }
    Texture t{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h, allOpaque(surface)};
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(surface);
    return t;
}

void Renderer::adopt(const Picture& picture, Decoded decoded) {
    Frames frames;
    bool complete = !decoded.frames.empty();
    for (SDL_Surface* s : decoded.frames) {
        // A frame left in the picture cache gets its texture when it is first drawn.
        frames.push_back(s ? textureOf(s) : Texture{});
        complete = complete && (s ? frames.back().present() : decoded.kept || decoded.keepLater);
    }
    if (complete && decoded.keepLater) toKeep_.push_back(picture);
    if (!complete) {
        for (auto& t : frames) release(t);
        frames.clear();
        if (picture.frames > 0 && imageSize(picture.path))
            logOnce("render: image sheet " + picture.path + " does not fit its geometry");
        else
            logOnce("render: missing or unreadable image " + picture.path);
    }
    pictures_[picture] = std::move(frames);
}

Renderer::Texture* Renderer::frameTexture(const Picture& picture, size_t index) {
    auto found = pictures_.find(picture);
    if (found == pictures_.end()) {
        if (auto ahead = ahead_.find(picture); ahead != ahead_.end()) {
            adopt(picture, ahead->second.get());
            ahead_.erase(ahead);
        } else if (!adoptKept(picture, index)) {
            ++decodesWaitedFor_;
            adopt(picture, decode(picture, index));
        }
        found = pictures_.find(picture);
    }
    Frames& frames = found->second;
    if (index >= frames.size()) return nullptr;
    if (!frames[index].present()) {
        // From the picture cache; should that fail, the file is decoded again and every missing frame made.
        finishKeeping(picture);
        if (std::optional<Texture> kept = keptTexture(picture, index)) return &(frames[index] = *kept);
        ++decodesWaitedFor_;
        Decoded d = decode(picture, index, Missing::whole);
        for (size_t i = 0; i < d.frames.size(); ++i) {
            if (d.frames[i] && i < frames.size() && !frames[i].present())
                frames[i] = textureOf(d.frames[i]);
            else
                SDL_FreeSurface(d.frames[i]);
        }
    }
    return frames[index].present() ? &frames[index] : nullptr;
}

void Renderer::startKeeping() {
    for (const Picture& picture : std::exchange(toKeep_, {})) {
        // One writer of a picture's file at a time.
        if (auto running = keeping_.find(picture); running != keeping_.end()) running->second.wait();
        keeping_[picture] = std::async(std::launch::async, [this, picture] {
            for (SDL_Surface* s : decode(picture, 0, Missing::whole).frames) SDL_FreeSurface(s);
        });
    }
}

void Renderer::finishKeeping(const Picture& picture) {
    std::erase(toKeep_, picture);
    if (auto job = keeping_.find(picture); job != keeping_.end()) {
        job->second.wait();
        keeping_.erase(job);
    }
}

void Renderer::prefetch(const std::vector<Picture>& pictures) {
    // The first is drawn before this thread has other work to do while it waits: its draw loads it.
    for (size_t i = 1; i < pictures.size(); ++i)
        if (pictures[i] != pictures.front() && decodeAhead(pictures[i])) ++decodesWaitedFor_;
}

bool Renderer::decodeAhead(const Picture& picture) {
    if (isLoaded(picture) || ahead_.contains(picture) || adoptKept(picture, 0)) return false;
    // Decoding and scaling are thread-safe; the texture is made on this thread when drawn.
    ahead_.emplace(picture, std::async(std::launch::async, [this, picture] { return decode(picture, 0); }));
    return true;
}

Renderer::PictureMemory Renderer::pictureMemory() const {
    PictureMemory m;
    for (const auto& [picture, frames] : pictures_)
        for (const auto& t : frames) {
            m.decodedBytes += size_t(t.w) * size_t(t.h) * 4;
            m.drawnBytes += size_t(std::ceil(std::min(float(t.w), t.drawnW))) *
                            size_t(std::ceil(std::min(float(t.h), t.drawnH))) * 4;
        }
    return m;
}

std::optional<std::pair<int, int>> Renderer::imageSize(const std::string& path) const {
    // A PNG's size stands in its header, so nothing is decoded for it.
    std::ifstream in(assetDir_ + "/" + path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        SDL_Surface* s = loadPicture(assetDir_ + "/" + path);
        if (!s) return std::nullopt;
        const auto size = std::make_pair(s->w, s->h);
        SDL_FreeSurface(s);
        return size;
    }
    const auto bigEndian = [&](int at) {
        return int(uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3]);
    };
    return std::make_pair(bigEndian(16), bigEndian(20));
}

bool Renderer::copyIntoCanvas(const Texture& t, const SDL_Rect* source, const SDL_FRect& dst, Color color,
                              uint8_t alpha) {
    if (color.r != 255 || color.g != 255 || color.b != 255 || alpha != 255 || !drawsStraightIntoCanvas()) return false;
    // The parts SDL's software renderer copies for these coordinates: the source within the
    // picture, to the destination's whole pixels, which must be of the source's size.
    SDL_Rect from{0, 0, t.w, t.h};
    if (source && !SDL_IntersectRect(source, &from, &from)) return true;
    if (int(dst.w) != from.w || int(dst.h) != from.h) return false;
    SDL_Rect clip{0, 0, surface_->w, surface_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
    // What is queued before this copy lands first.
    SDL_RenderFlush(renderer_);
    return blendCopy(t.pixels, from, surface_, {int(dst.x), int(dst.y)}, clip);
}

void Renderer::drawTexture(Texture& t, const Affine& world, const Bounds& box,
                           std::optional<std::tuple<int, int, int, int>> source, Color color, float alpha) {
    const Uint8 a = toSdl(color, alpha).a;
    const float sx = world.scaleX(), sy = world.scaleY();
    const float w = box.width() * std::fabs(sx), h = box.height() * std::fabs(sy);
    if (w < 0.01f || h < 0.01f) return;
    const Vec2 c = world.apply({(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
    const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    t.drawnW = std::max(t.drawnW, source ? w * float(t.w) / float(std::get<2>(*source)) : w);
    t.drawnH = std::max(t.drawnH, source ? h * float(t.h) / float(std::get<3>(*source)) : h);
    SDL_Rect src{};
    if (source) src = {std::get<0>(*source), std::get<1>(*source), std::get<2>(*source), std::get<3>(*source)};
    const double angle = world.rotationDeg();
    const SDL_RendererFlip flip = sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    const bool upright = std::fabs(angle) < 0.01 && flip == SDL_FLIP_NONE;
    if (t.pixels && upright && copyIntoCanvas(t, source ? &src : nullptr, dst, color, a)) return;
    if (!needsSdlTexture(t)) return;
    SDL_SetTextureColorMod(t.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t.texture, a);
    SDL_SetTextureBlendMode(t.texture, t.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (upright)
        SDL_RenderCopyF(renderer_, t.texture, source ? &src : nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, t.texture, source ? &src : nullptr, &dst, angle, nullptr, flip);
}

bool Renderer::outsideView(const Affine& world, const Bounds& box) const {
    Bounds view{0, 0, float(width_), float(height_)};
    if (!clips_.empty()) view = clips_.back();
    const Bounds placed = world.place(box);
    return placed.xMax <= view.xMin || placed.yMax <= view.yMin || placed.xMin >= view.xMax ||
           placed.yMin >= view.yMax;
}

void Renderer::drawImage(const Affine& world, const Bounds& box, const std::string& path,
                         std::optional<std::tuple<int, int, int, int>> source, Color tint, float alpha) {
    // A picture outside the view (a closed side menu) is neither decoded nor drawn.
    if (outsideView(world, box)) return;
    // A part of a picture is cut from the file as it is.
    Texture* t = frameTexture(source ? Picture{path} : pictureFor(path, box), 0);
    if (!t) return drawTexture(placeholder(), world, box, std::nullopt, Color{}, alpha);
    drawTexture(*t, world, box, source, tint, alpha);
}

void Renderer::drawSheetFrame(const Affine& world, const Bounds& box, const ImageSheet& sheet, int frame,
                              float alpha) {
    if (outsideView(world, box)) return;
    Texture* t = frame < 1 ? nullptr : frameTexture(pictureFor(sheet, box), size_t(frame - 1));
    if (!t) return drawTexture(placeholder(), world, box, std::nullopt, Color{}, alpha);
    drawTexture(*t, world, box, std::nullopt, Color{}, alpha);
}

void Renderer::drawTextLine(const Affine& world, Vec2 topLeft, const std::string& font, int sizePx,
                            const std::string& text, Color color, float alpha) {
    Texture& t = textLine(font, sizePx, text, color);
    if (!t.present()) return;
    drawTexture(t, world, {topLeft.x, topLeft.y, topLeft.x + float(t.w), topLeft.y + float(t.h)}, std::nullopt,
                Color{}, alpha);
}

void Renderer::prepareTextLine(const std::string& font, int sizePx, const std::string& text, Color color) {
    textLine(font, sizePx, text, color);
}

void Renderer::beginLinesShownOnce() {
    fonts_.beginLinesShownOnce();
}

void Renderer::endLinesShownOnce() {
    fonts_.endLinesShownOnce();
}

Renderer::Texture& Renderer::textLine(const std::string& font, int sizePx, const std::string& text, Color color) {
    const uint32_t rgba = uint32_t(color.r) << 24 | uint32_t(color.g) << 16 | uint32_t(color.b) << 8 | color.a;
    const auto key = std::make_tuple(font, sizePx, text, rgba);
    auto it = textLines_.find(key);
    if (it == textLines_.end()) {
        if (textLines_.size() >= kTextCacheLimit) {
            for (auto& [k, t] : textLines_) release(t);
            textLines_.clear();
        }
        Texture t;
        if (SDL_Surface* s = fonts_.renderLine(font, sizePx, text, color)) {
            t.w = s->w;
            t.h = s->h;
            // On the processor the line is copied from its own pixels until SDL has to draw it.
            if (copiesOwnPixels(surface_) && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
                t.pixels = s;
            } else {
                t.texture = SDL_CreateTextureFromSurface(renderer_, s);
                SDL_FreeSurface(s);
                if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            }
        }
        it = textLines_.emplace(key, t).first;
    } else {
        fonts_.lineDrawnAgain(font, sizePx, text, color);
    }
    return it->second;
}

}  // namespace engine
