#pragma once
#include <memory>
#include <vector>

#include "app/AppScene.h"
#include "app/data/customChoices.h"

namespace app {

class SetPopup;

// The counts of a custom training: one row per chosen exercise with a stepper;
// Start remembers them and opens the rest-and-rounds popup.
class SetTrainingScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.setTraining";

    SetTrainingScene(AppContext& ctx, CustomChoices& choices);
    ~SetTrainingScene() override;

    void create(const nlohmann::json& params) override;
    bool closeOwnPopup() override;

private:
    void addRow(engine::Group& content, size_t index, float top);
    void start();

    CustomChoices& choices_;
    std::vector<int> selectedEx_;
    std::vector<int> counts_;
    std::unique_ptr<SetPopup> popup_;
};

}  // namespace app
