// The pushups app on the desktop: a portrait phone-sized window.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <SDL.h>

#include "app/RunningApp.h"
#include "app/config.h"
#include "app/utils/achievementNames.h"
#include "platform/Log.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {

struct CommandLine {
    platform::DeviceKind device = platform::DeviceKind::phone;
    std::optional<std::string> locale, dataDir, config, assets, screenshot;
    bool offscreen = false;
};

void usage() {
    std::puts(
        "usage: pushups [options]\n"
        "  --device phone|tablet   screen profile (default phone)\n"
        "  --locale ll_CC          system locale to report, e.g. fr_FR (default: $LANG)\n"
        "  --data-dir DIR          where the database and settings live\n"
        "                          (default: $XDG_DATA_HOME/pushups or ~/.local/share/pushups)\n"
        "  --config FILE           configuration file overriding the defaults\n"
        "  --assets DIR            pictures, sounds and string tables (default: beside the program)\n"
        "  --screenshot FILE       run for a moment, save a PNG of the screen and quit\n"
        "  --offscreen             draw into memory instead of a window (with --screenshot)\n"
        "  --help                  this text");
}

bool parse(int argc, char** argv, CommandLine& cl) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::optional<std::string>& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--help") {
            usage();
            std::exit(0);
        } else if (a == "--device" && i + 1 < argc) {
            const std::string d = argv[++i];
            if (d != "phone" && d != "tablet") return false;
            cl.device = d == "tablet" ? platform::DeviceKind::tablet : platform::DeviceKind::phone;
        } else if (a == "--locale") {
            if (!value(cl.locale)) return false;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return false;
        } else if (a == "--config") {
            if (!value(cl.config)) return false;
        } else if (a == "--assets") {
            if (!value(cl.assets)) return false;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return false;
        } else if (a == "--offscreen") {
            cl.offscreen = true;
        } else {
            return false;
        }
    }
    return true;
}

// The build puts the assets beside the program.
std::string defaultAssetDir() {
    if (char* base = SDL_GetBasePath()) {
        std::string dir = std::string(base) + "assets";
        SDL_free(base);
        return dir;
    }
    return "assets";
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    if (!parse(argc, argv, cl)) {
        usage();
        return 2;
    }
    platform::Log log;
    try {
        const std::string assetDir = cl.assets.value_or(defaultAssetDir());
        const auto resolved = cl.dataDir ? platform::DataDirectory::resolve(*cl.dataDir, log)
                                         : platform::DataDirectory::resolve(log);
        if (!resolved) {
            std::fprintf(stderr, "pushups: no usable data directory\n");
            return 1;
        }
        const std::string dataDir = resolved->string();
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
        app::RunningApp running(platform, log, ro, {dataDir, assetDir, std::move(config)});
        engine::Runtime& runtime = running.runtime();
        running.app().start();
        if (cl.screenshot) {
            for (int i = 0; i < 60; ++i) {
                runtime.step();
                SDL_Delay(16);
            }
            return runtime.savePng(*cl.screenshot) ? 0 : 1;
        }
        runtime.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pushups: %s\n", e.what());
        return 1;
    }
    return 0;
}
