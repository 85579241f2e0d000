#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Group.h"

namespace engine {
class ListView;
}

namespace app {

struct AppContext;

// What the home screen hands the menu to show and to act on.
struct SideMenuContent {
    std::string medalImage;
    std::optional<std::string> userName;  // the account's name; none without an account
    std::function<void()> onDeleteStatistics;
};

// The panel that slides in from the left over the home screen, pushing the
// screen's main content along, and lists the features the start button does
// not lead to. Closed when built.
class SideMenu {
public:
    static constexpr int slideMs = 200;

    // Builds the panel into `view`; `content` is the main content that moves along.
    SideMenu(AppContext& ctx, engine::Group& view, engine::Group& content, SideMenuContent menu);

    void open();
    void close();
    void toggle() { isOpen() ? close() : open(); }
    bool isOpen() const { return open_; }

private:
    struct Row {
        std::string icon;      // file name under images/leftmenu/, without ".png"
        std::string labelKey;  // string key of the label
        std::function<void()> action;
    };

    enum class Slide { in, out };

    std::vector<Row> makeRows();
    void buildTitleArea(engine::Group& panel);
    void buildRows(engine::Group& panel);
    void slide(Slide direction);

    AppContext& ctx_;
    SideMenuContent menu_;
    std::vector<Row> rows_;
    float panelW_;
    engine::Group* panel_ = nullptr;
    engine::Group& content_;
    engine::DisplayObject* shield_ = nullptr;
    engine::DisplayObject* shadow_ = nullptr;
    bool open_ = false;
};

}  // namespace app
