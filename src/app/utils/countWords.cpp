/*
 * Joins a count or a range label to the word for push-ups in the grammatical form the language
 * needs. countForm() picks the form from the number, and withPushups() turns it into a text key.
 */
#include "app/utils/countWords.h"

#include "app/data/constants.h"

namespace app {

namespace {

// 22 and 104 take this form; 12 and 112 do not, because their last two digits fall in 12-14.
bool takesFewForm(int64_t n) {
    const int64_t last = n % 10, lastTwo = n % 100;
    return last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14);
}

// The number a label such as "< 5" or "6-10" ends in.
int64_t trailingNumber(std::string_view label) {
    // Walks back over the digits: "6-10" stops after the hyphen and gives 10. A label without a
    // final digit gives 0.
    size_t start = label.size();
    while (start > 0 && label[start - 1] >= '0' && label[start - 1] <= '9') --start;
    int64_t n = 0;
    for (size_t i = start; i < label.size(); ++i) n = n * 10 + (label[i] - '0');
    return n;
}

}  // namespace

CountForm countForm(std::string_view language, int64_t count) {
    const int64_t n = count < 0 ? -count : count;
    if (language == "RUS" || language == "UA") {
        // 1, 21 and 101 pass; 11 and 111 fall through to many.
        if (n % 10 == 1 && n % 100 != 11) return CountForm::one;
        return takesFewForm(n) ? CountForm::few : CountForm::many;
    }
    if (language == "PL") {
        if (n == 1) return CountForm::one;
        return takesFewForm(n) ? CountForm::few : CountForm::many;
    }
    // French uses the singular for 0 as well.
    if (language == "FRA") return n <= 1 ? CountForm::one : CountForm::many;
    return n == 1 ? CountForm::one : CountForm::many;
}

std::string withPushups(const Localize& localize, std::string_view shown, int64_t count) {
    std::string_view key = "pushups";
    switch (countForm(localize.textLanguage(), count)) {
        case CountForm::one: key = "pushups1"; break;
        case CountForm::few: key = "pushups2_4"; break;
        case CountForm::many: break;
    }
    // No blank is added between the two parts.
    return std::string(shown) + localize.getStr(key);
}

std::string withPushups(const Localize& localize, int64_t count) {
    return withPushups(localize, std::to_string(count), count);
}

std::string programWithPushups(const Localize& localize, int program) {
    const std::string_view name = Constants::programName(program);
    return withPushups(localize, name, trailingNumber(name));
}

}  // namespace app
