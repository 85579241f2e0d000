#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.h"

namespace app {

struct AppContext;

// What every popup of the app shares: it lies in the overlay layer above the
// scenes (and survives scene changes), over a black layer at 80 % that takes
// every touch; `isOnScreen` and `destroy` behave alike for all of them.
class PopupFrame {
public:
    explicit PopupFrame(AppContext& ctx) : ctx_(ctx) {}
    virtual ~PopupFrame();
    PopupFrame(const PopupFrame&) = delete;
    PopupFrame& operator=(const PopupFrame&) = delete;

    bool isOnScreen() const { return bool(group_); }
    // Brought above every other popup.
    void toFront();
    // Closes the popup and answers true; with nothing shown logs and answers false.
    bool destroy();

protected:
    // Builds the dim layer and returns the group to fill.
    engine::Group& open();
    // The group open() puts up, with its dim layer, on no stage: a popup built apart.
    std::unique_ptr<engine::Group> frame() const;
    void close();
    // The answer buttons of a small popup (112 × 42 dp, 14 dp labels), their centres at
    // centreY: one centred, or two standing 65 dp in from the left and right edges.
    // A press hands the button's 1-based index to onPress.
    void addAnswerButtons(engine::Group& g, const std::vector<std::string>& labels, float centreY,
                          const std::function<void(int)>& onPress);
    // Runs after a close, by an answer or by destroy.
    virtual void closed() {}
    AppContext& ctx_;

private:
    engine::Ref<engine::Group> group_;
};

}  // namespace app
