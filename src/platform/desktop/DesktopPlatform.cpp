/*
 * Builds the desktop services one after another and hands them over in a single Platform. The
 * order matters where one service needs another: the clock comes before the reminders and the game
 * services, which are given its time, and the command runner before the two that share it. Several
 * services keep a reference to log, so it must outlive the returned Platform.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "platform/desktop/CurlHttp.h"
#include "platform/desktop/DesktopAudio.h"
#include "platform/desktop/DesktopLinks.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopVibration.h"
#include "platform/desktop/FilePreferences.h"
#include "platform/desktop/LocalGameServices.h"
#include "platform/desktop/SecretServiceCredentials.h"
#include "platform/desktop/SpawnCommandRunner.h"

namespace platform {

Platform makeDesktopPlatform(const DesktopOptions& options, Log& log) {
    const auto runner = std::make_shared<SpawnCommandRunner>();
    Platform p;
    p.clock = std::make_unique<RealClock>();
    p.device = std::make_unique<DesktopDevice>(
        DesktopDevice::Options{options.widthPx, options.heightPx, options.kind, options.locale});
    p.audio = std::make_unique<DesktopAudio>(options.assetDir, log);
    p.vibration = std::make_unique<DesktopVibration>(log);
    p.proximity = std::make_unique<DesktopProximity>(options.proximity);
    // Held by its own type until deliverDueOnStart has run with the clock's time; the move then
    // leaves this pointer null.
    auto notifications = std::make_unique<DesktopNotifications>(options.dataDir, runner, log);
    notifications->deliverDueOnStart(p.clock->wallSeconds());
    p.notifications = std::move(notifications);
    p.preferences = std::make_unique<FilePreferences>(options.dataDir, log);
    p.links = std::make_unique<DesktopLinks>(SchemeHandlerDirs::fromEnvironment(), runner, log);
    // The constructor may read the clock at once, to name the copy of a damaged file, so p.clock
    // must be set by now.
    p.gameServices = std::make_unique<LocalGameServices>(
        options.dataDir,
        LocalGameServices::Options{options.gameServicesFail ? GameServicesAvailability::fails
                                                            : GameServicesAvailability::works,
                                   options.achievements},
        *p.clock, log);
    p.http = std::make_unique<CurlHttp>();
    p.credentials = makeDesktopCredentials(log);
    return p;
}

}  // namespace platform
