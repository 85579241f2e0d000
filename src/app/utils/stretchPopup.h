#pragma once
#include <string>
#include <vector>

#include "app/utils/askingPopup.h"

namespace app {

// The one-time offer to stretch after a training. Whichever answer is pressed, the
// choice is remembered (`is_stretch` "true"), so later trainings go straight on to
// stretching and the offer is not shown again.
class StretchPopup : public PopupFrame {
public:
    explicit StretchPopup(AppContext& ctx) : PopupFrame(ctx) {}

    void show(const std::string& text, const std::vector<std::string>& labels, PopupListener listener);
};

}  // namespace app
