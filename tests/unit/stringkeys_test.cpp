#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

// Every string key the app's code asks for by name is in the English table,
// which every other language is checked against.
TEST(StringKeys, EveryKeyTheCodeUsesIsInTheEnglishTable) {
    const std::filesystem::path root = PUSHUPS_SOURCE_DIR;
    std::ifstream in(root / "src/app/data/lang/ENG.json");
    ASSERT_TRUE(in.good());
    const auto english = nlohmann::json::parse(in);

    const std::regex call(R"((?:\bstr|\bgetStr)\(\s*"([^"]+)\"\s*\))");
    std::set<std::string> missing;
    size_t found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src/app")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream file(entry.path());
        const std::string code((std::istreambuf_iterator<char>(file)), {});
        for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
            ++found;
            const std::string key = (*it)[1];
            if (!english.contains(key)) missing.insert(entry.path().filename().string() + ": " + key);
        }
    }
    EXPECT_GT(found, 10u);  // the scan does see the app's lookups
    for (const auto& m : missing) ADD_FAILURE() << "not in ENG.json: " << m;
}
