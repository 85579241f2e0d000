/*
 * Finds the assets and builds an offscreen engine on the harness's own clock and log, without the
 * app.
 */
#include "support/EngineHarness.h"

#include <cstdlib>

namespace testing_support {

std::string testAssetDir() {
    // A variable that is set but empty counts as unset, so the built-in path applies.
    if (const char* env = std::getenv("PUSHUPS_ASSETS"); env && *env) return env;
    return PUSHUPS_TEST_ASSET_DIR;
}

EngineParts::EngineParts(int width, int height, bool drawEveryFrame) {
    engine::RuntimeOptions options;
    options.width = width;
    options.height = height;
    options.target = engine::RenderTarget::offscreen;
    options.assetDir = testAssetDir();
    options.drawEveryFrame = drawEveryFrame;
    runtime = std::make_unique<engine::Runtime>(options, clock, log);
}

}  // namespace testing_support
