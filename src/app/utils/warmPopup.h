#pragma once
#include <string>
#include <vector>

#include "app/utils/askingPopup.h"

namespace app {

// The warm-up's setup popup: a text, the auto switch and one or two buttons. A
// press calls the listener with the button's index, then the popup closes; every
// close (a press or destroy) stores the switch's state in `warmAuto`.
class WarmPopup : public PopupFrame {
public:
    explicit WarmPopup(AppContext& ctx) : PopupFrame(ctx) {}

    void show(const std::string& text, const std::vector<std::string>& labels, PopupListener listener, bool autoOn);
    // The switch's state (after a close: as it was left).
    bool isAuto() const;

private:
    void closed() override;

    bool state_ = false;  // the switch's state, kept by its own change events
};

}  // namespace app
