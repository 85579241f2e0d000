#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace app {

// Texts by key in the eight languages of the app, read from <assetDir>/lang/<CODE>.json.
// Every lookup follows the caller's current-language value at the moment of the call,
// falls back to English, then to empty text, so a missing translation never stops a screen.
class Localize {
public:
    static constexpr std::string_view defaultLanguage = "ENG";
    // Also the order of the language flags.
    static constexpr std::array<std::string_view, 8> languageCodes{"RUS", "UA", "PL", "ES", "IT", "FRA", "TUR", "ENG"};

    // currentLanguage is owned by the caller and must outlive this object.
    Localize(const std::filesystem::path& assetDir, const std::string& currentLanguage, platform::Log& log);

    std::string getStr(std::string_view key) const;
    std::string getStr(long long key) const { return getStr(std::to_string(key)); }
    // Records the code when a table exists for it; otherwise logs and keeps the previous one.
    void setLanguage(std::string_view code);
    const std::string& language() const { return language_; }
    // The language getStr reads at this moment: the caller's current one, or English without its table.
    std::string_view textLanguage() const;
    // Codes that have a table, in the order of languageCodes.
    std::vector<std::string> getAvailableLanguages() const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    const std::string* find(std::string_view code, std::string_view key) const;

    const std::string& currentLanguage_;
    platform::Log& log_;
    std::map<std::string, Table, std::less<>> tables_;
    std::string language_;
};

// Interface language for the system locale's language code ("ru" -> "RUS", ...; else "ENG").
std::string languageForLocale(std::string_view localeLanguage);

}  // namespace app
