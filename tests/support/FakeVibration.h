/*
 * Counts vibrate() calls so that a test can check them.
 */
#pragma once
#include "platform/Vibration.h"

namespace fakes {

class FakeVibration final : public platform::Vibration {
public:
    int count = 0;

    void vibrate() override { ++count; }
};

}  // namespace fakes
