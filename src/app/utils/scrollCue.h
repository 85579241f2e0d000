#pragma once
#include "engine/display/Group.h"
#include "engine/widgets/ScrollView.h"

namespace app {

struct AppContext;

// A sign at the lower edge of a scroll view that more lies below: the content fades
// into the background there and a down chevron sits on the fade, until the end of
// the content is scrolled into view.
class ScrollCue {
public:
    // Builds the cue into parent, which also holds the view, over the view's lower edge.
    ScrollCue(AppContext& ctx, engine::Group& parent, engine::ScrollView& scroll, engine::Color background);

    // Shows the cue while some of the content lies below the view's edge; call it
    // once the content is built and from the view's onScroll.
    void update();
    bool isShown() const;

private:
    engine::Ref<engine::ScrollView> scroll_;
    engine::Ref<engine::Group> cue_;
};

}  // namespace app
