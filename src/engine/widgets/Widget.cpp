/*
 * Shifts an inner group so that the anchor point falls on the widget's own origin.
 */
#include "engine/widgets/Widget.h"

#include "engine/input/TouchEvent.h"

namespace engine {

Widget::Widget(float w, float h, float ax, float ay) : body_(&add<Group>()) {
    width = w;
    height = h;
    body_->width = w;
    body_->height = h;
    setAnchor(ax, ay);
}

void Widget::setAnchor(float ax, float ay) {
    anchorX = ax;
    anchorY = ay;
    layout();
}

void Widget::layout() {
    // With width 100 and anchorX 0.5 the body starts at x = -50, its middle on the origin.
    body_->x = -anchorX * width;
    body_->y = -anchorY * height;
}

bool Widget::isOver(const TouchEvent& e) const { return e.unclipped && localBox().contains(e.local); }

}  // namespace engine
