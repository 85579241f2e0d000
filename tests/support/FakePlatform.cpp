/*
 * Builds a platform out of doubles and fills in the handles, so a test can reach the concrete
 * types behind the interfaces.
 */
#include "support/FakePlatform.h"

namespace fakes {

namespace {

// The returned pointer owns the object and the handle only points at it. Moving the owner into the
// platform does not move the object, so the handle stays valid.
template <typename T>
std::unique_ptr<T> made(T*& handle) {
    auto object = std::make_unique<T>();
    handle = object.get();
    return object;
}

}  // namespace

platform::Platform makeFakePlatform(FakePlatformHandles& handles) {
    platform::Platform p;
    p.clock = made(handles.clock);
    p.device = made(handles.device);
    p.audio = made(handles.audio);
    p.vibration = made(handles.vibration);
    p.proximity = made(handles.proximity);
    p.notifications = made(handles.notifications);
    p.preferences = made(handles.preferences);
    p.links = made(handles.links);
    p.gameServices = made(handles.gameServices);
    p.http = made(handles.http);
    return p;
}

}  // namespace fakes
