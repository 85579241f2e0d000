#pragma once
#include <memory>

#include "engine/Runtime.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "support/UserDriver.h"
#include "support/VirtualClock.h"

namespace testing_support {

std::string testAssetDir();

// Built before the driver that acts on it.
struct EngineParts {
    EngineParts(int width, int height, bool drawEveryFrame);
    fakes::VirtualClock clock;
    platform::Log log{platform::Log::Echo::quiet};
    std::unique_ptr<engine::Runtime> runtime;
};

// The engine alone, offscreen, on a virtual clock: for engine and widget tests.
// Frames are not drawn unless a screenshot or a pixel is asked for, or drawEveryFrame
// lets each step draw as the app does when something changed.
class EngineHarness : private EngineParts, public UserDriver {
public:
    explicit EngineHarness(int width = 360, int height = 640, bool drawEveryFrame = false)
        : EngineParts(width, height, drawEveryFrame), UserDriver(*EngineParts::runtime, EngineParts::clock) {}

    engine::Runtime& rt() { return *EngineParts::runtime; }
    engine::Stage& stage() { return rt().stage(); }
    engine::Group& scene() { return rt().stage().sceneLayer(); }
    engine::Scheduler& scheduler() { return rt().scheduler(); }
    engine::Fonts& fonts() { return rt().fonts(); }
    platform::Log& log() { return EngineParts::log; }
};

}  // namespace testing_support
