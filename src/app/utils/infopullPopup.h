#pragma once
#include "app/utils/popupFrame.h"

namespace app {

// The information popup of an exercise: its title, its description and its
// animation over the current screen, until Close.
class InfopullPopup : public PopupFrame {
public:
    using PopupFrame::PopupFrame;

    // Opens the popup for exercise n (1..12); ignored while one is open.
    void show(int n);
};

}  // namespace app
