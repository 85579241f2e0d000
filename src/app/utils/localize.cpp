/*
 * Looks up texts by key in per-language JSON tables that are read on demand and kept in tables_. A
 * lookup runs from getStr() through find() to table(), the one place that reads the files, and
 * tries the current language before English. The current language is a reference to the caller's
 * string, so a change there takes effect at the next lookup. setLanguage() only records a code for
 * language() and does not redirect lookups.
 */
#include "app/utils/localize.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "app/utils/stringObject.h"

namespace app {

Localize::Localize(const std::filesystem::path& assetDir, const std::string& currentLanguage, platform::Log& log)
    : assetDir_(assetDir), currentLanguage_(currentLanguage), log_(log), language_(currentLanguage) {
    // Every text falls back to English: without it the screens would show blank labels.
    if (!table(defaultLanguage))
        throw std::runtime_error("the English string table " + fileFor(defaultLanguage).string() +
                                 " could not be read: the app has no texts to show");
}

std::filesystem::path Localize::fileFor(std::string_view code) const {
    return assetDir_ / "lang" / (std::string(code) + ".json");
}

const Localize::Table* Localize::table(std::string_view code) const {
    if (const auto known = tables_.find(code); known != tables_.end()) return known->second ? &*known->second : nullptr;
    // The slot is made before any check, so a failure is remembered as an empty optional: the file
    // is not tried again and its problem is logged once. Map nodes do not move, so table pointers
    // handed out earlier stay valid as languages are added.
    std::optional<Table>& slot = tables_[std::string(code)];
    // Only the eight languages have tables; any other code is never looked for on disk.
    if (std::find(languageCodes.begin(), languageCodes.end(), code) == languageCodes.end()) return nullptr;
    const std::filesystem::path file = fileFor(code);
    std::ifstream in(file);
    if (!in) {
        log_.line("localize: no string table " + file.string());
        return nullptr;
    }
    // Through a string: a stream that fails while reading (a folder) would throw inside the parser.
    std::stringstream contents;
    contents << in.rdbuf();
    const std::string json = contents.str();
    // A table as the app ships it is read straight into its texts; anything else goes
    // through the general reader, which says what is wrong with it.
    if (auto texts = readStringObject(json)) {
        Table& table = slot.emplace();
        // A key that occurs twice keeps its later text.
        for (auto& [key, text] : *texts) table.insert_or_assign(std::move(key), std::move(text));
        return &table;
    }
    // With exceptions turned off, malformed input gives a discarded value, which is not an object
    // either, so one test covers both cases.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (!root.is_object()) {
        log_.line("localize: " + file.string() + " is not a JSON object; language left out");
        return nullptr;
    }
    // Created before the entries are read: an object without a single text still counts as a
    // usable table, and a wrong entry costs only itself.
    Table& texts = slot.emplace();
    for (const auto& [key, text] : root.items()) {
        if (text.is_string())
            texts.emplace(key, text.get<std::string>());
        else
            log_.line("localize: " + file.string() + ": '" + key + "' is not text; left out");
    }
    return &texts;
}

// Null stands for a missing table and a missing key alike, so getStr() falls back the same way for
// both.
const std::string* Localize::find(std::string_view code, std::string_view key) const {
    const Table* texts = table(code);
    if (!texts) return nullptr;
    const auto text = texts->find(key);
    return text == texts->end() ? nullptr : &text->second;
}

std::string Localize::getStr(std::string_view key) const {
    if (const std::string* text = find(currentLanguage_, key)) return *text;
    log_.line("Error! This string does not exist!" + std::string(key));
    if (const std::string* text = find(defaultLanguage, key)) return *text;
    return {};
}

// This fallback is for the whole language, while getStr() falls back key by key: a single text
// missing from an existing table comes out in English although the current language is still named
// here.
std::string_view Localize::textLanguage() const {
    return hasTable(currentLanguage_) ? std::string_view(currentLanguage_) : defaultLanguage;
}

bool Localize::hasTable(std::string_view code) const { return table(code) != nullptr; }

void Localize::setLanguage(std::string_view code) {
    if (!hasTable(code)) {
        log_.line("Error! This language does not exist");
        return;
    }
    language_ = code;
}

std::vector<std::string> Localize::getAvailableLanguages() const {
    std::vector<std::string> codes;
    for (std::string_view code : languageCodes)
        if (hasTable(code)) codes.emplace_back(code);
    return codes;
}

std::vector<std::string> Localize::languagesWithFiles() const {
    std::vector<std::string> codes;
    std::error_code ec;
    // The error_code overload makes a path that cannot be examined count as no file instead of
    // throwing. A file listed here can still be refused by hasTable() once it is read.
    for (std::string_view code : languageCodes)
        if (std::filesystem::is_regular_file(fileFor(code), ec)) codes.emplace_back(code);
    return codes;
}

std::string languageForLocale(std::string_view localeLanguage) {
    static constexpr std::pair<std::string_view, std::string_view> byLocale[] = {
        {"ru", "RUS"}, {"uk", "UA"}, {"pl", "PL"}, {"es", "ES"}, {"it", "IT"}, {"fr", "FRA"}, {"tr", "TUR"},
    };
    // The match is exact: "uk" gives "UA", but "uk-UA" or "UK" ends at the English default.
    for (const auto& [locale, code] : byLocale)
        if (locale == localeLanguage) return std::string(code);
    return std::string(Localize::defaultLanguage);
}

}  // namespace app
