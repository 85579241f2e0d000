#pragma once
#include <functional>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/text/KeptTexts.h"

typedef struct _TTF_Font TTF_Font;
typedef struct SDL_RWops SDL_RWops;
typedef struct SDL_Surface SDL_Surface;
typedef struct _FcConfig FcConfig;

namespace platform {
class Log;
class TtfLibrary;
}

namespace engine {

// Raised when a font the app needs is not installed.
class FontMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app's fonts by name ("Roboto-Regular", "Roboto-Medium", "Roboto-Bold"), each
// opened once and set to the pixel size of each use: a face of its own per size would
// load and analyse the same font again (FreeType's hinting, HarfBuzz's copies of its
// tables and its shaping plan) for every size a screen uses.
//
// With a file to keep texts in, what the first frame asks for (sizes, line heights, the
// letters of each drawn line) is written there once it is shown, and the next start
// reads it back: a start showing the same first frame opens no font and shapes no line.
class Fonts {
public:
    explicit Fonts(platform::Log& log, std::string keptTextsFile = {});
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Throws FontMissing naming the Debian package to install.
    void require(const std::string& fontName);
    // Starts loading SDL2_ttf off the calling thread when the last start kept nothing in
    // `keptTextsFile`, as soon as a start knows where that is: a start that lays its texts
    // out then finds it loaded, or waits for it. Hold the future while the start goes on.
    static std::future<void> loadLibraryAhead(const std::string& keptTextsFile);
    // When nothing was kept by the last start, so that this one lays its texts out: opens
    // SDL2_ttf and these fonts off this thread, each readied for its first text (which loads
    // the face's tables), while the app starts. The first font asked for waits for them.
    void openAhead(const std::vector<std::string>& fontNames);
    // A text's size as drawn on one line. A text is measured by drawing it, which shapes it
    // as measuring alone would, and its drawing is held until renderLine asks for it.
    Vec2 measure(const std::string& fontName, int sizePx, const std::string& text);
    int lineHeight(const std::string& fontName, int sizePx);
    // Breaks text into lines at "\n" and, when maxWidth > 0, at blanks (or inside
    // a word that is wider than maxWidth on its own).
    std::vector<std::string> wrap(const std::string& fontName, int sizePx, const std::string& text, float maxWidth);
    // One line of text in `color` on a see-through ground (ARGB8888), for the caller to
    // free; null when no font can draw it.
    SDL_Surface* renderLine(const std::string& fontName, int sizePx, const std::string& text, Color color);
    // A line renderLine gave before, drawn again by its caller from its own copy: noted like
    // one drawn now, while what is asked for is noted.
    void lineDrawnAgain(const std::string& fontName, int sizePx, const std::string& text, Color color);
    // Lines drawn between these are shown once in the app's life (a guide): they are not kept
    // for the next start unless they are also drawn outside.
    void beginLinesShownOnce() { ++linesShownOnce_; }
    void endLinesShownOnce() { --linesShownOnce_; }
    // Called once the first frame is shown: keeps what it asked for, if any of it
    // was not kept already. Later frames keep nothing.
    void keepFirstFrame();
    // Until released, keepFirstFrame only ends the first frame (what frames ask for from then
    // on is not noted) and the texts are kept when released instead, with what was asked for
    // meanwhile inside noteWithFirstFrame: what comes after the first frame, readied for the next start.
    void holdFirstFrame() { held_ = true; }
    void releaseFirstFrame();
    // Runs `ask`, noting what it asks for with the first frame's texts while they are not kept yet.
    void noteWithFirstFrame(const std::function<void()>& ask);
    // Font files opened so far, those opened ahead included.
    size_t fontsOpened() const { return open_.size() + fontsAhead_.size(); }
    // Texts shaped to measure them so far.
    size_t textsShaped() const { return textsShaped_; }
    // Times a font was set to work (measuring, a line height, drawing a line): what was kept
    // or measured before needs none.
    size_t fontCalls() const { return fontCalls_; }
    // Bytes of the lines measuring drew that are held until they are drawn, at most kDrawnAheadLimit.
    size_t drawnAheadBytes() const { return drawnAheadBytes_; }
    static constexpr size_t kDrawnAheadLimit = size_t(1) << 20;

private:
    // The font, set to `sizePx` until a later call asks for another size of it.
    TTF_Font* font(const std::string& fontName, int sizePx);
    // Takes the font from openAhead, waiting for it; for a font it does not open, waits until
    // it is done (unless that font is open already).
    void takeOpenedAhead(const std::string& fontName);
    void takeAllOpenedAhead();
    std::string fileFor(const std::string& fontName);
    // Whether measuring a text also draws it, held for when the text is drawn as a line.
    enum class Drawing { heldForTheLine, none };
    Vec2 measure(const std::string& fontName, int sizePx, const std::string& text, Drawing drawing);
    // The font file's bytes, mapped once for all its sizes; null where it cannot be mapped.
    SDL_RWops* mappedFile(const std::string& file);
    void wrapParagraph(const std::string& fontName, int sizePx, const std::string& paragraph, float maxWidth,
                       std::vector<std::string>& lines);
    // Characters' advances at one size of one font, in whole pixels.
    using Advances = std::unordered_map<char32_t, int>;
    // The advance of `c` at the size `known` holds, asked of the font once.
    int advance(const std::string& fontName, int sizePx, Advances& known, char32_t c);
    // Identifies the file `fontName` is drawn from, as it is now.
    std::string stamp(const std::string& fontName);
    // Holds `s`, drawn by measuring `key`, or frees it where it cannot be coloured again.
    void holdDrawnAhead(std::string key, SDL_Surface* s);
    // The line `key` as measuring drew it, in `color`; null when none is held for that colour.
    SDL_Surface* takeDrawnAhead(const std::string& key, Color color);
    void releaseDrawnAhead();
    // Reads the kept texts, if every font they came from is still the same file.
    void readKept();
    // Notes a font's use for the first frame; `made` when it was not kept already.
    void noteUse(const std::string& fontName, bool made);
    // Where a line's letters are noted now: with the first frame's, or aside while shown once.
    std::unordered_map<std::string, Letters>& lettersNoted();
    // Writes what the first frame and what was readied with it asked for; nothing is noted after.
    void writeFirstFrame();

    platform::Log& log_;
    const platform::TtfLibrary* ttf_ = nullptr;  // opened with the first font
    std::map<std::string, std::string> files_;
    struct OpenFont {
        TTF_Font* font;
        int sizePx;  // the size it is set to now
    };
    std::map<std::string, OpenFont> open_;
    // Font files mapped into memory, by path: a face reads its tables there, without a
    // system call for each one it looks up.
    std::map<std::string, std::pair<void*, size_t>> mapped_;
    // Sizes measured so far, by font, pixel size and text: shaping a line is costly, and
    // wrapping and laying out text ask for the same lines again.
    std::unordered_map<std::string, Vec2> measured_;
    // Advances by font and size: what wrapping estimates a line's width with before it
    // measures the line whole.
    std::unordered_map<std::string, Advances> advances_;
    // Texts measured and not drawn yet, as measuring drew them (in opaque white), by font,
    // pixel size and text: drawing one of them again would shape it again. Held up to a
    // limit of bytes, for what is measured and never drawn (lines wrapping refused).
    std::unordered_map<std::string, SDL_Surface*> drawnAhead_;
    size_t drawnAheadBytes_ = 0;
    // Line heights asked for so far, by font and pixel size: each would set the font to its size.
    std::unordered_map<std::string, int> lineHeights_;
    FcConfig* config_ = nullptr;  // loaded once: it reads every font on the system
    std::string keptTextsFile_;
    KeptTexts kept_;        // read from the file at the start
    KeptTexts firstFrame_;  // what the first frame asks for, while it is made
    // The lines noted while shown once (beginLinesShownOnce), for those drawn again outside:
    // kept then, though drawn from the caller's copy.
    std::unordered_map<std::string, Letters> shownOnceLetters_;
    int linesShownOnce_ = 0;  // beginLinesShownOnce calls not ended
    bool makingFirstFrame_ = true;          // what is asked for now is noted
    bool firstFrameKeepsTexts_ = true;      // the first frame's texts are still to be written
    bool firstFrameShown_ = false;
    bool held_ = false;                     // holdFirstFrame
    bool firstFrameMadeSomething_ = false;  // something it asked for was not kept
    size_t textsShaped_ = 0;
    size_t fontCalls_ = 0;
    struct FontOpenedAhead {
        std::string file;
        std::pair<void*, size_t> bytes{nullptr, 0};
        TTF_Font* font = nullptr;
    };
    // What openAhead opens, each font by name as soon as the thread has opened it.
    std::map<std::string, std::future<FontOpenedAhead>> fontsAhead_;
    std::future<void> openingAhead_;  // the thread
};

}  // namespace engine
