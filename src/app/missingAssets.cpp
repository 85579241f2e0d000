/*
 * Checks the assets folder for three required pieces and joins those lacking into one phrase,
 * empty when none is.
 */
#include "app/missingAssets.h"

#include <vector>

namespace app {

namespace {

bool nonEmptyFolder(const std::filesystem::path& p) {
    std::error_code ec;
    // is_empty() answers false on an error, so the final !ec keeps an unreadable folder from
    // passing as filled.
    return std::filesystem::is_directory(p, ec) && !std::filesystem::is_empty(p, ec) && !ec;
}

}  // namespace

std::string missingAssets(const std::filesystem::path& assetDir) {
    std::error_code ec;
    std::vector<std::string> missing;
    if (!std::filesystem::is_regular_file(assetDir / "lang" / "ENG.json", ec))
        missing.push_back("the string tables (lang/ENG.json)");
    if (!nonEmptyFolder(assetDir / "images")) missing.push_back("the pictures (images/)");
    if (!nonEmptyFolder(assetDir / "sounds")) missing.push_back("the sounds (sounds/)");
    std::string text;
    for (size_t i = 0; i < missing.size(); ++i) {
        // Three pieces read "a, b and c", two "a and b".
        if (i > 0) text += i + 1 == missing.size() ? " and " : ", ";
        text += missing[i];
    }
    return text;
}

}  // namespace app
