#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "platform/Clock.h"
#include "support/VirtualClock.h"

namespace testing_support {

struct ShownText {
    std::string text;
    engine::Bounds bounds;  // stage coordinates
    const engine::Text* object;
};

struct ShownImage {
    std::string path;
    engine::Bounds bounds;
    const engine::DisplayObject* object;
};

// Acts on a running app as a user would (taps, drags, keys, typing, waiting,
// leaving the app and coming back) and reads back what is on screen.
class UserDriver {
public:
    UserDriver(engine::Runtime& runtime, fakes::VirtualClock& clock) : rt_(runtime), clock_(clock) {}

    // Moves time forward in frames of 16 ms; timers, tweens and scene changes run.
    void advance(int ms);
    void press(float x, float y, int finger = 0);
    void moveTo(float x, float y, int finger = 0);
    void release(float x, float y, int finger = 0);
    void tapAt(float x, float y);
    // A finger moving from one point to another over the given time.
    void drag(float x0, float y0, float x1, float y1, int ms = 200);
    // Taps the centre of the topmost visible text equal to `text`; false if none is shown.
    bool tapText(const std::string& text);
    bool tapImage(const std::string& path, int occurrence = 0);
    void keyPress(const std::string& name);
    bool keyDown(const std::string& name);
    bool keyUp(const std::string& name);
    void type(const std::string& text);
    // The app is sent to the background for the given seconds of wall-clock time.
    void suspendFor(int seconds);

    std::vector<ShownText> visibleTexts() const;
    std::optional<ShownText> findText(const std::string& text) const;
    bool shows(const std::string& text) const { return findText(text).has_value(); }
    // Visible texts that contain the fragment.
    std::vector<ShownText> textsContaining(const std::string& fragment) const;
    std::vector<ShownImage> visibleImages() const;
    bool showsImage(const std::string& path) const;
    std::string sceneName() const { return rt_.scenes().currentName(); }
    bool saveScreenshot(const std::string& path) { return rt_.savePng(path); }

    engine::Runtime& runtime() { return rt_; }
    fakes::VirtualClock& clock() { return clock_; }

private:
    engine::Runtime& rt_;
    fakes::VirtualClock& clock_;
};

}  // namespace testing_support
