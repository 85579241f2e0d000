#include "support/FakeProximity.h"

namespace fakes {

void FakeProximity::report(platform::ProximityState state) {
    auto listener = listener_;  // the listener may replace itself
    if (listener) listener(state);
}

}  // namespace fakes
