#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/render/Renderer.h"
#include "platform/desktop/DesktopDevice.h"

namespace app {

// What the desktop program was asked to do, read from its arguments.
struct CommandLine {
    platform::DeviceKind device = platform::DeviceKind::phone;
    std::optional<std::string> locale, dataDir, config, assets, screenshot;
    // Instead of the app: write the progress to a file, or replace it by a file's.
    std::optional<std::string> exportFile, importFile;
    // The launcher shortcut whose screen opens over the home screen.
    std::optional<std::string> open;
    bool offscreen = false;
    engine::WindowRenderer renderer = engine::WindowRenderer::automatic;
    bool help = false;

    // A wrong argument: the message names it; the usage follows it on stderr.
    struct Error {
        std::string message;
    };
    static std::variant<CommandLine, Error> parse(const std::vector<std::string>& args);
    // One line per option, generated from the same table the parser reads.
    static std::string usage();
};

}  // namespace app
