/*
 * Checks that scene names written in the app's sources exist in the running app's scene registry.
 * The scan reads .h and .cpp files under src/app at test time, so the source tree must be present
 * at PUSHUPS_SOURCE_DIR. The file kept with a name only serves the failure message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/AppHarness.h"

using testing_support::AppHarness;

namespace {

// Every scene name written in the app's sources: the `name` constants beside the
// screens and any "scenes.…" text, wherever it stands. Maps each name to a file that holds it.
std::map<std::string, std::string> sceneNamesInSources() {
    const std::regex constant(R"re(static\s+constexpr\s+std::string_view\s+name\s*=\s*"([^"]+)")re");
    const std::regex literal(R"re("(scenes\.[A-Za-z0-9_]+)")re");
    std::map<std::string, std::string> names;
    const auto root = std::filesystem::path(PUSHUPS_SOURCE_DIR) / "src" / "app";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators below point into this string, so it must be a named object that
        // outlives them.
        const std::string source = text.str();
        // A name found again is ignored, because emplace keeps the first file.
        for (const std::regex* pattern : {&constant, &literal})
            for (std::sregex_iterator m(source.begin(), source.end(), *pattern), end; m != end; ++m)
                names.emplace((*m)[1].str(), entry.path().lexically_relative(root).string());
    }
    return names;
}

}  // namespace

TEST(SceneRegistry, EveryNameTheAppGoesToIsRegistered) {
    AppHarness h;
    const auto& scenes = h.runtime().scenes();
    const auto names = sceneNamesInSources();
    // An empty map would let the loop below pass without checking anything.
    ASSERT_TRUE(names.count("scenetemplate")) << "the scan found no screen constants";
    for (const auto& [name, file] : names)
        EXPECT_TRUE(scenes.hasScene(name)) << name << " (in " << file << ") is not registered";
}
