#include "app/AppContext.h"

#include "app/data/constants.h"
#include "app/utils/askingPopup.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/gameService.h"
#include "app/utils/localize.h"
#include "app/utils/rate.h"

namespace app {

AppContext::AppContext(engine::Runtime& runtime, platform::Platform& platform, platform::Log& log, Store& store,
                       Config& config)
    : runtime(runtime), platform(platform), log(log), store(store), config(config) {}

AppContext::~AppContext() = default;

std::string AppContext::str(std::string_view key) const { return localize ? localize->getStr(key) : std::string(); }

}  // namespace app
