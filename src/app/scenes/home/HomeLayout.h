#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/display/Group.h"
#include "engine/display/Text.h"

namespace app {

struct AppContext;

// What the status panel shows.
struct StatusPanelModel {
    std::string medalImage;
    std::string title;
    int64_t total = 0;
    int level = 0;
};

// What the next-training panel shows; an unset part is left out.
struct NextTrainingModel {
    std::string trainingLine;
    std::optional<std::string> setsLine;
    std::optional<int> dayTotal;
    std::optional<int> hours;  // 0: the training is due
    bool showRetestExplanation = false;
    std::optional<float> progress;  // 0..1, the progress bar
};

// Lays out the pieces of the home screen's main content, all sized from the
// screen and the layout unit: the header, the start and trophy buttons, and
// the two panels at the bottom (the next-training panel at the very bottom,
// the status panel above it).
class HomeLayout {
public:
    HomeLayout(AppContext& ctx, engine::Group& content);

    void addBackground();
    void addHeader(std::function<void()> onMenu);
    void addStartAndTrophy(std::function<void()> onStart, std::function<void()> onTrophy);
    void addStatusPanel(const StatusPanelModel& model);
    void addNextTrainingPanel(const NextTrainingModel& model, std::function<void()> onChangeProgram);
    // The top edge of the status panel, which nothing above it may reach into.
    float statusTop() const { return statusTop_; }

private:
    engine::Text& addLine(engine::Group& parent, const std::string& text, const std::string& font, float sizeDp,
                          bool embossed, float x, float y, float wrapWidth = 0);
    engine::Group& addPanel(float top, float height);

    AppContext& ctx_;
    engine::Group& content_;
    float nextTop_, nextH_, statusTop_, statusH_;
};

}  // namespace app
