/*
 * Handles leaving a screen: the virtual closeOwnPopup() runs first, so a screen's own popup is
 * closed before the change to home.
 */
#include "app/AppScene.h"

#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"

namespace app {

void AppScene::onBack() {
    if (ctx.askPopup->isOnScreen()) return;
    leaveForHome();
}

void AppScene::leaveForHome() {
    closeOwnPopup();
    ctx.gotoScene(HomeScene::name, engine::SceneEffect::slideRight, 300);
}

}  // namespace app
