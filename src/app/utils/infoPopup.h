#pragma once
#include <string>

#include "app/utils/popupFrame.h"

namespace app {

// A notice with the title of `attention`, a scrolling text and a close button.
class InfoPopup : public PopupFrame {
public:
    explicit InfoPopup(AppContext& ctx) : PopupFrame(ctx) {}

    // Ignored while the popup is on screen.
    void show(const std::string& text);
};

}  // namespace app
