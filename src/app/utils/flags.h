#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/display/Group.h"

namespace app {

struct AppContext;

// The language button under the header and the column of flags it unfolds,
// one flag per language other than the current one.
class Flags {
public:
    // Receives the language code of the tapped flag.
    using FlagTapHandler = std::function<void(const std::string& languageCode)>;

    // The languages in the order their flags are listed.
    Flags(AppContext& ctx, std::vector<std::string> availableLanguages);

    // Builds the button and the column, hidden, into the group. The column ends
    // above bottom: on a short screen its flags are smaller, so that all fit.
    void render(engine::Group& group, float bottom, FlagTapHandler onFlagTap);
    bool isLangGroupVisible() const { return visible_; }
    // Only marks the column; what is on screen stays as it is.
    void setIsLangGroupVisible(bool visible) { visible_ = visible; }

private:
    void toggleColumn();

    AppContext& ctx_;
    std::vector<std::string> languages_;
    engine::Ref<engine::Group> column_;
    bool visible_ = false;
};

}  // namespace app
