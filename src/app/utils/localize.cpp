#include "app/utils/localize.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace app {

Localize::Localize(const std::filesystem::path& assetDir, const std::string& currentLanguage, platform::Log& log)
    : currentLanguage_(currentLanguage), log_(log), language_(currentLanguage) {
    for (std::string_view code : languageCodes) {
        const std::filesystem::path file = assetDir / "lang" / (std::string(code) + ".json");
        std::ifstream in(file);
        if (!in) {
            log_.line("localize: no string table " + file.string());
            continue;
        }
        const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
        if (!root.is_object()) {
            log_.line("localize: " + file.string() + " is not a JSON object; language left out");
            continue;
        }
        Table table;
        for (const auto& [key, text] : root.items()) {
            if (text.is_string())
                table.emplace(key, text.get<std::string>());
            else
                log_.line("localize: " + file.string() + ": '" + key + "' is not text; left out");
        }
        tables_.emplace(std::string(code), std::move(table));
    }
}

const std::string* Localize::find(std::string_view code, std::string_view key) const {
    const auto table = tables_.find(code);
    if (table == tables_.end()) return nullptr;
    const auto text = table->second.find(key);
    return text == table->second.end() ? nullptr : &text->second;
}

std::string Localize::getStr(std::string_view key) const {
    if (const std::string* text = find(currentLanguage_, key)) return *text;
    log_.line("Error! This string does not exist!" + std::string(key));
    if (const std::string* text = find(defaultLanguage, key)) return *text;
    return {};
}

std::string_view Localize::textLanguage() const {
    return tables_.contains(currentLanguage_) ? std::string_view(currentLanguage_) : defaultLanguage;
}

void Localize::setLanguage(std::string_view code) {
    if (!tables_.contains(code)) {
        log_.line("Error! This language does not exist");
        return;
    }
    language_ = code;
}

std::vector<std::string> Localize::getAvailableLanguages() const {
    std::vector<std::string> codes;
    for (std::string_view code : languageCodes)
        if (tables_.contains(code)) codes.emplace_back(code);
    return codes;
}

std::string languageForLocale(std::string_view localeLanguage) {
    static constexpr std::pair<std::string_view, std::string_view> byLocale[] = {
        {"ru", "RUS"}, {"uk", "UA"}, {"pl", "PL"}, {"es", "ES"}, {"it", "IT"}, {"fr", "FRA"}, {"tr", "TUR"},
    };
    for (const auto& [locale, code] : byLocale)
        if (locale == localeLanguage) return std::string(code);
    return std::string(Localize::defaultLanguage);
}

}  // namespace app
