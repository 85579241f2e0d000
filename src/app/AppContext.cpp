#include "app/AppContext.h"

#include <algorithm>

#include "app/data/constants.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countdown.h"
#include "app/utils/cloudservice.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/gameService.h"
#include "app/utils/localize.h"
#include "app/utils/rate.h"

namespace app {

AppContext::AppContext(engine::Runtime& runtime, platform::Platform& platform, platform::Log& log, Store& store,
                       Config& config)
    : runtime(runtime), platform(platform), log(log), store(store), config(config) {}

AppContext::~AppContext() = default;

bool AppContext::TIMER_IS_ACTIVE() const {
    return std::any_of(countdowns_.begin(), countdowns_.end(), [](const Countdown* c) { return c->isRunning(); });
}

std::string AppContext::str(std::string_view key) const { return localize ? localize->getStr(key) : std::string(); }

}  // namespace app
