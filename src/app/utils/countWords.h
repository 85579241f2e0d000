#pragma once
// Words that follow a count take the form the language gives that number:
// "1 push-up", "2 push-ups"; in Russian 1 / 2-4 / 5-20 with 11-14 apart, by the
// last two digits; in Polish only 1 itself takes the singular.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/utils/localize.h"

namespace app {

enum class CountForm { one, few, many };

// The form a noun takes after count in the language with that code (ENG rules for an unknown code).
CountForm countForm(std::string_view language, int64_t count);

// shown followed by the word for push-ups in the form count takes; shown is the count
// itself or a label that ends in it, such as a program's "11-15".
std::string withPushups(const Localize& localize, std::string_view shown, int64_t count);
std::string withPushups(const Localize& localize, int64_t count);
// The program's name ("11-15") followed by push-ups in the form its last number takes.
std::string programWithPushups(const Localize& localize, int program);

}  // namespace app
