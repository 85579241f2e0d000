#pragma once
#include <filesystem>
#include <string>

namespace app {

// What an assets folder lacks of the pieces the app cannot start without (the
// English string table, the pictures, the sounds), named for a one-line message;
// empty when nothing is missing. A single missing picture is not checked here:
// the screen shows a placeholder for it.
std::string missingAssets(const std::filesystem::path& assetDir);

}  // namespace app
