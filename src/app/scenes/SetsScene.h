#pragma once
#include <memory>

#include "app/AppScene.h"
#include "app/data/customChoices.h"

namespace engine {
class ListView;
}

namespace app {

class InfopullPopup;

// The exercise selection of the custom training: the twelve exercises with a
// tick box each, an information popup per exercise, and Start with the ticked ones.
class SetsScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.sets";

    SetsScene(AppContext& ctx, CustomChoices& choices);
    ~SetsScene() override;

    void create(const nlohmann::json& params) override;
    bool closeOwnPopup() override;

private:
    void addCheckAll();
    // Applies the remember rule and draws the twelve rows afresh.
    void drawList();
    void drawRow(engine::Group& row, int index);
    void start();

    CustomChoices& choices_;
    bool remember_ = false;
    engine::ListView* list_ = nullptr;
    std::unique_ptr<InfopullPopup> info_;
};

}  // namespace app
