#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace app {

// Texts by key in the eight languages of the app, read from <assetDir>/lang/<CODE>.json.
// Every lookup follows the caller's current-language value at the moment of the call,
// falls back to English, then to empty text, so a missing translation never stops a screen.
// English is read at once; any other table the first time its language is asked for,
// so a start reads only the current language and the fallback.
class Localize {
public:
    static constexpr std::string_view defaultLanguage = "ENG";
    // Also the order of the language flags.
    static constexpr std::array<std::string_view, 8> languageCodes{"RUS", "UA", "PL", "ES", "IT", "FRA", "TUR", "ENG"};

    // currentLanguage is owned by the caller and must outlive this object.
    // Throws std::runtime_error when the English table cannot be read.
    Localize(const std::filesystem::path& assetDir, const std::string& currentLanguage, platform::Log& log);

    std::string getStr(std::string_view key) const;
    std::string getStr(long long key) const { return getStr(std::to_string(key)); }
    // Records the code when a table exists for it; otherwise logs and keeps the previous one.
    void setLanguage(std::string_view code);
    const std::string& language() const { return language_; }
    // The language getStr reads at this moment: the caller's current one, or English without its table.
    std::string_view textLanguage() const;
    // Whether the language has a usable table (reading it if not read yet).
    bool hasTable(std::string_view code) const;
    // Codes that have a usable table, in the order of languageCodes (reads every table).
    std::vector<std::string> getAvailableLanguages() const;
    // Codes whose table file exists, in the order of languageCodes, without reading any.
    std::vector<std::string> languagesWithFiles() const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    std::filesystem::path fileFor(std::string_view code) const;
    // The language's table, read on first use; null when it has none or it is unusable.
    const Table* table(std::string_view code) const;
    const std::string* find(std::string_view code, std::string_view key) const;

    std::filesystem::path assetDir_;
    const std::string& currentLanguage_;
    platform::Log& log_;
    // Every language asked for so far; nothing for one without a usable table.
    mutable std::map<std::string, std::optional<Table>, std::less<>> tables_;
    std::string language_;
};

// Interface language for the system locale's language code ("ru" -> "RUS", ...; else "ENG").
std::string languageForLocale(std::string_view localeLanguage);

}  // namespace app
