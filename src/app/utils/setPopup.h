#pragma once
#include <string>
#include <vector>

#include "app/data/customPlan.h"
#include "app/utils/popupFrame.h"

namespace engine {
class Text;
}

namespace app {

// The rest and rounds of a custom training, over its setup screen; Apply
// stores the choice and starts the training.
class SetPopup : public PopupFrame {
public:
    static constexpr int restStep = 5, startRest = 10;

    using PopupFrame::PopupFrame;

    // Opens for the chosen exercises (ascending) and their counts; ignored while open.
    void show(std::vector<int> selectedEx, std::vector<int> counts);

    // "1:5 min" above 59 s, else "55 sec", in the current language.
    static std::string restText(const AppContext& ctx, int seconds);

private:
    void addRest(engine::Group& g, float left, float right, float top);
    void addRounds(engine::Group& g, float left, float right, float top);
    void addTotals(engine::Group& g, float left, float width, float top);
    void showTotals();
    void apply();

    CustomPlan plan_;
    bool remember_ = false;
    engine::Text* restLabel_ = nullptr;
    engine::Text* roundsLabel_ = nullptr;
    engine::Text* exercisesLine_ = nullptr;
    engine::Text* pushupsLine_ = nullptr;
};

}  // namespace app
