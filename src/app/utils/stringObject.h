#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// The keys and texts of `json`, in the order written, when it is one object whose every
// value is a string, as the app's string tables are; none for any other JSON, or any
// text that is not JSON, which a general JSON reader is then left to judge. What it
// accepts, a general reader reads to the same keys and texts.
std::optional<std::vector<std::pair<std::string, std::string>>> readStringObject(std::string_view json);

}  // namespace app
