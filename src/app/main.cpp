// The pushups app on the desktop: a portrait phone-sized window.
#include <cstdio>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include <SDL.h>

#include "app/CommandLine.h"
#include "app/RunningApp.h"
#include "app/missingAssets.h"
#include "app/config.h"
#include "app/progressCommands.h"
#include "app/utils/shortcuts.h"
#include "app/utils/achievementNames.h"
#include "engine/Runtime.h"
#include "engine/text/Fonts.h"
#include "platform/Log.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/SingleInstance.h"

namespace {

// The build puts the assets beside the program.
std::string defaultAssetDir() {
    if (char* base = SDL_GetBasePath()) {
        std::string dir = std::string(base) + "assets";
        SDL_free(base);
        return dir;
    }
    return "assets";
}

// A window needs a display; without one SDL would quietly draw into memory and
// the program would sit there showing nothing.
bool displayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    return driver != "offscreen" && driver != "dummy";
}

// Why this start ends: on stderr, and for a user at a window also in a message
// window (it needs no font or asset). Scripted runs get stderr only.
int fail(const std::string& message, bool tellInWindow) {
    std::fprintf(stderr, "pushups: %s\n", message.c_str());
    if (tellInWindow && displayAvailable())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "pushups", message.c_str(), nullptr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = app::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<app::CommandLine::Error>(&parsed)) {
        std::fprintf(stderr, "pushups: %s\n\n%s", error->message.c_str(), app::CommandLine::usage().c_str());
        return 2;
    }
    const auto& cl = std::get<app::CommandLine>(parsed);
    if (cl.help) {
        std::fputs(app::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    platform::Log log;
    const bool tellInWindow = !cl.offscreen && !cl.screenshot && !cl.exportFile && !cl.importFile;
    try {
        std::string why;
        const auto resolved = cl.dataDir ? platform::DataDirectory::resolve(*cl.dataDir, log, &why)
                                         : platform::DataDirectory::resolve(log, &why);
        if (!resolved) return fail("no usable data directory: " + why, tellInWindow);
        if (cl.exportFile) return app::exportProgress(*resolved, *cl.exportFile, std::cout, std::cerr);
        const std::string dataDir = resolved->string();
        platform::SingleInstance instance(dataDir, log);
        using Role = platform::SingleInstance::Role;
        if (cl.importFile) {
            if (instance.role() != Role::first)
                return fail("the app is open on " + dataDir + ": close it before importing", false);
            return app::importProgress(*resolved, *cl.importFile, std::cout, std::cerr);
        }
        const std::string assetDir = cl.assets.value_or(defaultAssetDir());
        if (const std::string missing = app::missingAssets(assetDir); !missing.empty())
            return fail("the assets folder " + assetDir + " lacks " + missing, tellInWindow);
        if (!cl.offscreen && !displayAvailable()) {
            std::fprintf(stderr,
                         "pushups: there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                         "unset or unreachable); --offscreen --screenshot FILE draws without one\n");
            return 1;
        }
        if (instance.role() == Role::raisedTheOther) {
            std::fprintf(stderr, "pushups: already open on %s: its window was brought to the front\n",
                         dataDir.c_str());
            return cl.screenshot ? 1 : 0;
        }
        if (instance.role() == Role::otherDidNotAnswer)
            return fail("the app is already open on " + dataDir + " (another copy holds its lock); close it first",
                        tellInWindow);
        const std::string pictureCacheDir = dataDir + "/picture-cache";
        // A start with nothing kept to draw its texts from has the text libraries load while
        // it reads its configuration and makes its platform.
        const std::future<void> textLibrary =
            engine::Fonts::loadLibraryAhead(engine::Runtime::keptTextsFile(pictureCacheDir));
        const bool tablet = cl.device == platform::DeviceKind::tablet;
        platform::DesktopOptions po;
        po.dataDir = dataDir;
        po.assetDir = assetDir;
        po.widthPx = tablet ? 720 : 450;
        po.heightPx = tablet ? 1000 : 800;
        po.kind = cl.device;
        po.locale = cl.locale;
        po.proximity = platform::ProximitySensor::simulatedByKey;
        // The local game services list the configured achievements and can be turned off there.
        app::Config config = app::Config::load(log, assetDir, app::Config::userConfigPath(cl.config));
        po.achievements = app::achievementList(config);
        po.gameServicesFail = config.gameServicesFail();
        platform::Platform platform = platform::makeDesktopPlatform(po, log);

        engine::RuntimeOptions ro;
        ro.width = po.widthPx;
        ro.height = po.heightPx;
        ro.assetDir = assetDir;
        ro.target = cl.offscreen ? engine::RenderTarget::offscreen : engine::RenderTarget::window;
        ro.windowRenderer = cl.renderer;
        ro.pictureCacheDir = pictureCacheDir;
        std::error_code noCache;
        std::filesystem::create_directories(ro.pictureCacheDir, noCache);
        app::RunningApp running(platform, log, ro, {dataDir, assetDir, std::move(config)});
        engine::Runtime& runtime = running.runtime();
        running.app().start();
        const platform::Subscription opening =
            cl.open ? app::openWhenHomeShows(running.app().context(), app::shortcut(*cl.open)) : platform::Subscription();
        if (cl.screenshot) {
            // What a user sees once the first screen has come to rest; a shortcut's
            // screen opens only once home is at rest, and then comes to rest too.
            for (int rest = cl.open ? 2 : 1; rest > 0; --rest)
                if (!runtime.runUntilSettled(10000)) log.line("screenshot: the screen did not come to rest in 10 s");
            if (runtime.savePng(*cl.screenshot)) return 0;
            std::fprintf(stderr, "pushups: could not save the screenshot to %s: %s\n", cl.screenshot->c_str(),
                         SDL_GetError());
            return 1;
        }
        // A later start on this data directory brings this window to the front.
        if (SDL_Window* shown = runtime.renderer().window()) {
            const auto queue = runtime.mainQueue();
            instance.listen([queue](std::function<void()> task) { return queue->post(std::move(task)); },
                            [shown, &log] {
                                SDL_RestoreWindow(shown);
                                SDL_RaiseWindow(shown);
                                log.line("a second start on this data directory: window brought to the front");
                            });
        }
        runtime.run();
    } catch (const std::exception& e) {
        return fail(e.what(), tellInWindow);
    }
    return 0;
}
