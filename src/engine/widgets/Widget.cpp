#include "engine/widgets/Widget.h"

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
    body_->x = -anchorX * width;
    body_->y = -anchorY * height;
}

bool Widget::isOver(float stageX, float stageY) const {
    return localBox().contains(worldTransform().inverse().apply({stageX, stageY}));
}

}  // namespace engine
