#pragma once
#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/render/Letterbox.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;

namespace platform {
class Log;
}

namespace engine {

class Fonts;
struct ImageSheet;

enum class RenderTarget { window, offscreen };
// How a window is drawn: on the GPU, on the processor into the window's own
// pixels, or whichever is faster here (the processor when the only GL is a software one).
enum class WindowRenderer { automatic, software, accelerated };
// What a frame starts on: the canvas cleared, or left as it is because the frame's first
// drawing covers every pixel opaquely.
enum class FrameGround { cleared, coveredWhole };

// The one place that talks to SDL_Renderer. Frames are drawn at the app's size on a
// canvas (a memory surface, or a texture on the GPU); a window shows the canvas
// scaled to fit, centred, with black bars. Textures and rendered text lines are cached.
class Renderer {
public:
    Renderer(RenderTarget target, int width, int height, const std::string& title, std::string assetDir,
             Fonts& fonts, platform::Log& log, WindowRenderer windowRenderer = WindowRenderer::automatic,
             std::string pictureCacheDir = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void beginFrame(Color clear, int64_t timeMs, FrameGround ground = FrameGround::cleared);
    void endFrame();
    int64_t frameTimeMs() const { return frameTimeMs_; }
    bool savePng(const std::string& path);
    // Colour of one pixel of the last frame (offscreen and window alike).
    Color pixel(int x, int y);
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Window* window() const { return window_; }
    // Where a point of the window falls on the canvas (outside it on a bar).
    Vec2 toCanvas(Vec2 windowPoint) const;
    bool onCanvas(Vec2 windowPoint) const;

    // Snapshots: pictures of the screen's size kept between frames, so that a part of
    // the display tree that only moves is copied instead of drawn again. Between
    // beginSnapshot and endSnapshot everything goes into snapshot `slot`, cleared first
    // with the frame's colour; false (and drawing stays on the screen) when it cannot be had.
    bool beginSnapshot(size_t slot);
    void endSnapshot();
    // Copies a snapshot to the screen with its top-left corner at `topLeft`, without blending.
    void drawSnapshot(size_t slot, Vec2 topLeft);

    void pushClip(const Affine& world, const Bounds& box);
    void popClip();

    void drawRoundedRect(const Affine& world, const Bounds& box, float radius, std::optional<Color> fill,
                         Color stroke, float strokeWidth, float alpha);
    void drawCircle(const Affine& world, Vec2 centre, float radius, std::optional<Color> fill, Color stroke,
                    float strokeWidth, float alpha);
    void drawLine(const Affine& world, Vec2 from, Vec2 to, float lineWidth, Color color, float alpha);
    void drawImage(const Affine& world, const Bounds& box, const std::string& path,
                   std::optional<std::tuple<int, int, int, int>> source, Color tint, float alpha);
    void drawSheetFrame(const Affine& world, const Bounds& box, const ImageSheet& sheet, int frame, float alpha);
    void drawTextLine(const Affine& world, Vec2 topLeft, const std::string& font, int sizePx,
                      const std::string& text, Color color, float alpha);
    // Renders the line as drawTextLine would, without drawing it: a frame that draws it then
    // takes it as it is.
    void prepareTextLine(const std::string& font, int sizePx, const std::string& text, Color color);
    // Lines drawn or readied between these are shown once in the app's life: the next start keeps none of them.
    void beginLinesShownOnce();
    void endLinesShownOnce();

    // A picture as a screen draws it: the file, and the pixel size of the box it
    // fills (a sheet: of one frame). Pictures are decoded once per drawn size and
    // scaled down to it at load, so a frame copies them 1:1.
    struct Picture {
        std::string path;
        int w = 0, h = 0;
        int columns = 0, rows = 0, frames = 0;  // a sheet when frames > 0
        auto operator<=>(const Picture&) const = default;
    };
    static Picture pictureFor(const std::string& path, const Bounds& box);
    static Picture pictureFor(const ImageSheet& sheet, const Bounds& frameBox);

    // Readies the pictures of the frame about to be drawn, given in the order it draws them.
    // The first is left to its draw, on this thread, which would have nothing to do while
    // another thread decoded it. Of the others, those kept in the picture cache are read at
    // once and the rest start decoding together off this thread while the frame is drawn;
    // each draw takes its own picture, waiting for that one alone if need be. The frame waits
    // for these decodes, so they count among decodesWaitedFor.
    void prefetch(const std::vector<Picture>& pictures);
    // Starts decoding a picture that a coming frame shows, off this thread, when it is not
    // loaded nor kept in the picture cache: the frame that draws it takes what was decoded.
    // True when a decode was started.
    bool decodeAhead(const Picture& picture);
    bool isLoaded(const Picture& picture) const { return pictures_.count(picture) > 0; }
    // Pictures decoded from their files while a frame waited (neither kept in the picture
    // cache nor decoded ahead of that frame), so far.
    size_t decodesWaitedFor() const { return decodesWaitedFor_; }

    // Bytes of the decoded pictures held now, and what they would take at the
    // largest size each was drawn with so far.
    struct PictureMemory {
        size_t decodedBytes = 0, drawnBytes = 0;
    };
    PictureMemory pictureMemory() const;

    // Pixel size of an image file, or none when it cannot be read.
    std::optional<std::pair<int, int>> imageSize(const std::string& path) const;

    // True when the box, placed by `world`, lies wholly outside the screen or the current
    // clip: nothing of it would show, so it is neither prepared nor drawn.
    bool outsideView(const Affine& world, const Bounds& box) const;

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool opaque = false;  // every pixel fully covering: copied without blending
        mutable float drawnW = 0, drawnH = 0;  // largest destination so far
        // Until SDL has to draw it, a picture or a line of text on a canvas drawn on the
        // processor is copied 1:1 from pixels of its own instead: a kept picture's file
        // mapped in memory, a line as it was rendered. No texture is made and filled for it.
        SDL_Surface* pixels = nullptr;
        void* mapping = nullptr;  // the mapped part of a kept file that `pixels` lies in
        size_t mappingBytes = 0;
        bool present() const { return texture || pixels; }
    };
    // Lets go of a texture and of the pixels it was made from.
    static void release(Texture& t);
    // Makes the SDL texture of one that has only its own pixels (which then go); false when it cannot.
    bool needsSdlTexture(Texture& t);
    // The mapped pixels of a kept frame at `offset` in `file`; none when they cannot be mapped.
    std::optional<Texture> mappedFrame(const std::string& file, int64_t offset, int w, int h) const;
    // Copies a texture's own pixels straight into the canvas drawn on the processor, as SDL's
    // software renderer would copy it; false where SDL has to draw it (scaled, turned,
    // tinted, translucent, into a snapshot).
    bool copyIntoCanvas(const Texture& t, const SDL_Rect* source, const SDL_FRect& dst, Color color, uint8_t alpha);
    // Whether SDL draws straight into the canvas on the processor, unscaled and unmoved.
    bool drawsStraightIntoCanvas() const;
    // One texture for a picture, one per frame for a sheet; empty when unreadable. A frame
    // without a texture waits in the picture cache until it is first drawn.
    using Frames = std::vector<Texture>;
    // The texture of one frame (0 for a plain picture), made now if need be; none when unreadable.
    Texture* frameTexture(const Picture& picture, size_t index);
    // The rendered line, rendered now if need be (not present when no font can draw it).
    Texture& textLine(const std::string& font, int sizePx, const std::string& text, Color color);
    struct Decoded {
        std::vector<SDL_Surface*> frames;  // null: a frame left in the picture cache
        bool kept = false;                 // every frame of the picture is in the picture cache
        bool keepLater = false;            // the frames go to the picture cache once a frame is shown
    };
    // How a sheet missing from the picture cache is decoded: the frame asked for alone, its
    // file inflated only down to that frame, and the whole sheet kept once the frame is
    // shown; or the whole file at once.
    enum class Missing { frameFirst, whole };
    // Frame `frame` of the picture decoded from its file; the others too when they cannot
    // be left in the picture cache.
    Decoded decode(const Picture& picture, size_t frame, Missing missing = Missing::frameFirst) const;
    // Frame `frame` as kept in the picture cache, read straight into a texture; none when
    // it is not kept there or the kept file does not fit.
    std::optional<Texture> keptTexture(const Picture& picture, size_t frame);
    // Loads the picture with frame `frame` from the picture cache; false when it is not kept there.
    bool adoptKept(const Picture& picture, size_t frame);
    std::vector<SDL_Surface*> decodeFile(const Picture& picture) const;
    // The file a picture is decoded from, under the asset folder: the smallest of its file and
    // its smaller copies that holds at least the drawn size, so no sharpness is lost.
    std::string fileToDecode(const Picture& picture) const;
    void adopt(const Picture& picture, Decoded decoded);
    // Starts keeping the sheets waiting for it, off this thread.
    void startKeeping();
    // Waits for the sheet to be kept, or drops the wait when it has not started.
    void finishKeeping(const Picture& picture);
    // The texture a decoded surface becomes; it takes the surface over.
    Texture textureOf(SDL_Surface* surface);
    void applyClip();
    void setFillBlend(uint8_t alpha);
    // Blends an upright fill straight into the canvas drawn on the processor, with SDL's
    // arithmetic but faster; false where SDL has to draw it (a texture target, scaling).
    bool blendIntoCanvas(const SDL_FRect& r, Color c);
    Texture& placeholder();
    void drawTexture(Texture& t, const Affine& world, const Bounds& box,
                     std::optional<std::tuple<int, int, int, int>> source, Color color, float alpha);
    void fillPolygon(const Affine& world, const std::vector<Vec2>& outline, Color color);
    void fillRoundedBox(const Affine& world, const Bounds& box, float radius, Color color);
    void fillStrip(const Affine& world, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                   Color color);
    void logOnce(const std::string& message);
    void openWindowRenderer(WindowRenderer choice);
    Letterbox windowBox() const;
    void showCanvas();

    int width_, height_;
    std::string assetDir_;
    std::string pictureCacheDir_;
    Fonts& fonts_;
    platform::Log& log_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the canvas when drawn on the processor
    SDL_Texture* canvas_ = nullptr;   // the canvas when drawn on the GPU
    SDL_Renderer* renderer_ = nullptr;
    int64_t frameTimeMs_ = 0;
    std::map<Picture, Frames> pictures_;
    // Each line is rendered in its own colour: copied without a colour change, text blends
    // through SDL's fast alpha path instead of the per-pixel modulating one.
    std::map<std::tuple<std::string, int, std::string, uint32_t>, Texture> textLines_;
    std::optional<Texture> placeholder_;
    std::vector<Bounds> clips_;
    struct PixelBox {
        int x = 0, y = 0, w = 0, h = 0;
    };
    PixelBox pixelClip_;  // the current clip in whole pixels, within the screen
    std::vector<Bounds> screenClips_;  // the screen's clips while a snapshot is drawn
    std::vector<SDL_Texture*> snapshots_;
    Color clear_;
    std::set<std::string> logged_;
    std::vector<Picture> toKeep_;                 // sheets to keep once the frame is shown
    std::map<Picture, std::future<void>> keeping_;  // sheets being written to the picture cache
    std::map<Picture, std::future<Decoded>> ahead_;  // pictures decoding for a coming frame
    size_t decodesWaitedFor_ = 0;
};

}  // namespace engine
