#pragma once
#include <functional>
#include <optional>

#include "engine/display/Group.h"
#include "platform/Proximity.h"

namespace app {

struct AppContext;

// Counts repetitions in auto mode: every "close" report of the proximity sensor,
// and every touch completed on a layer over the middle of the screen while the
// sensor reads "far" (without a sensor, or with sensor counting off, it always
// does). Nothing counts while a countdown runs. The sensor's state carries over
// from one set to the next.
class RepCounter {
public:
    enum class Source { sensorAndTouches, touches };

    RepCounter(AppContext& ctx, Source source, std::function<void()> onRepetition);
    ~RepCounter();
    RepCounter(const RepCounter&) = delete;
    RepCounter& operator=(const RepCounter&) = delete;

    // At the start of each set: listens to the sensor anew and lays the touch layer
    // into parent, full width, from top down over height.
    void beginSet(engine::Group& parent, float top, float height);
    // The set is finished: the layer goes and counts no more.
    void endSet();
    // No further sensor reports (after the last set, or when the screen is left).
    void stopSensor();
    std::optional<platform::ProximityState> sensorState() const { return state_; }

private:
    bool touchesCount() const;
    void report(platform::ProximityState state);

    AppContext& ctx_;
    Source source_;
    std::function<void()> onRepetition_;
    std::optional<platform::ProximityState> state_;  // none until the sensor first reports
    engine::Ref<engine::DisplayObject> layer_;
    platform::Subscription sensor_;  // while the sensor counts
};

}  // namespace app
