#pragma once
#include <string>

#include "engine/Geometry.h"

namespace engine {

class DisplayObject;

enum class TouchPhase { began, moved, ended, cancelled };

struct TouchEvent {
    TouchPhase phase = TouchPhase::began;
    float x = 0, y = 0;            // stage coordinates now
    float xStart = 0, yStart = 0;  // where the touch began
    int id = 0;                    // finger
    DisplayObject* target = nullptr;
    Vec2 local;            // the point now in the target's own coordinates (anchor applied)
    bool unclipped = true;  // the point lies inside every clipping group around the target
};

enum class KeyPhase { down, up };

struct KeyEvent {
    std::string name;  // "back", "deleteBack", "volumeUp", "volumeDown", "a", "1", ...
    KeyPhase phase = KeyPhase::down;
};

}  // namespace engine
