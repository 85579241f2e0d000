#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Scheduler.h"
#include "engine/display/Group.h"

namespace app {

struct AppContext;

struct DropdownEntry {
    std::string title;
    std::function<void()> action;
    std::string leftIcon, rightIcon;  // image paths; empty: none
    engine::Color titleColor{0, 0, 0};
};

struct DropdownOptions {
    // Where the toggle button sits; the list hangs below it, its right edge 10 px to the right.
    float x = 100, y = 100;
    float width = 144;
    std::optional<float> height;  // default: 22 dp per entry and the padding
    float marginTop = 10, padding = 10;
    std::vector<DropdownEntry> options;
    // Required: a tap on it opens or closes the menu.
    engine::DisplayObject* toggleButton = nullptr;
};

// A small menu that slides down from under its toggle button over a dimmed screen.
class Dropdown : public engine::Group {
public:
    static constexpr int kSlideMs = 100;

    // Adds the menu to the parent; null (and "Invalid toggle button" in the log) without a toggle button.
    static Dropdown* create(AppContext& ctx, engine::Group& parent, DropdownOptions options);

    Dropdown(AppContext& ctx, DropdownOptions options);
    void show();
    void hide(int ms = kSlideMs);
    void toggle();
    bool isOpen() const { return open_; }

private:
    void addEntry(const DropdownEntry& entry, size_t index, float innerWidth);

    AppContext& ctx_;
    DropdownOptions options_;
    engine::DisplayObject* backdrop_ = nullptr;
    engine::Group* box_ = nullptr;
    engine::Group* list_ = nullptr;
    float boxH_ = 0;
    bool open_ = false;
};

}  // namespace app
