#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Log.h"

namespace platform {

// Where the app keeps the user's files.
class DataDirectory {
public:
    // $XDG_DATA_HOME/pushups, else ~/.local/share/pushups (an $XDG_DATA_HOME that
    // is not an absolute path is ignored, as the XDG rules say). Created when
    // missing; none, logged, when it cannot be had, with the reason in `why` when given.
    static std::optional<std::filesystem::path> resolve(Log& log, std::string* why = nullptr);
    // The given directory (from --data-dir), created when missing.
    static std::optional<std::filesystem::path> resolve(const std::filesystem::path& chosen, Log& log,
                                                        std::string* why = nullptr);
};

}  // namespace platform
