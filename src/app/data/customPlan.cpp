/*
 * A custom training is turned into scene parameters and back. toParams writes the fields
 * unchecked; fromParams reads each key through a helper that gives none for a missing, mistyped or
 * out-of-range value, and builds a plan only when all of them fit.
 */
#include "app/data/customPlan.h"

#include <numeric>

#include "app/data/customChoices.h"
#include "app/data/exercise.h"

namespace app {

namespace {

std::optional<int> wholeNumber(const nlohmann::json& params, const char* key, int min, int max) {
    const auto value = params.find(key);
    if (value == params.end() || !value->is_number_integer()) return std::nullopt;
    // Compared in 64 bits before narrowing, so a large number is refused and not wrapped into the
    // range.
    const int64_t n = value->get<int64_t>();
    if (n < min || n > max) return std::nullopt;
    return int(n);
}

std::optional<std::vector<int>> wholeNumbers(const nlohmann::json& params, const char* key, int min, int max) {
    const auto list = params.find(key);
    if (list == params.end() || !list->is_array() || list->empty()) return std::nullopt;
    std::vector<int> out;
    for (const auto& item : *list) {
        // One bad item rejects the whole list; dropping it would shift the counts against their
        // exercises.
        if (!item.is_number_integer() || item.get<int64_t>() < min || item.get<int64_t>() > max) return std::nullopt;
        out.push_back(item.get<int>());
    }
    return out;
}

}  // namespace

nlohmann::json CustomPlan::toParams() const {
    return {{"selectedEx", exercises}, {"count", counts}, {"timeRest", restSeconds}, {"rounds", rounds}};
}

std::optional<CustomPlan> CustomPlan::fromParams(const nlohmann::json& params, std::string& why) {
    const auto exercises = wholeNumbers(params, "selectedEx", 1, Exercise::count);
    const auto counts = wholeNumbers(params, "count", CustomChoices::minCount, CustomChoices::maxCount);
    const auto rest = wholeNumber(params, "timeRest", minRest, maxRest);
    const auto rounds = wholeNumber(params, "rounds", minRounds, maxRounds);
    // Only the first failure is reported. Both lists must be known to exist before their sizes are
    // compared, and `why` stays untouched on success.
    if (!exercises) {
        why = "selectedEx is not a list of exercise numbers";
    } else if (!counts) {
        why = "count is not a list of counts from 1 to 150";
    } else if (exercises->size() != counts->size()) {
        why = "selectedEx and count differ in length";
    } else if (!rest) {
        why = "timeRest is not 5..900 seconds";
    } else if (!rounds) {
        why = "rounds is not 1..10";
    } else {
        return CustomPlan{*exercises, *counts, *rest, *rounds};
    }
    return std::nullopt;
}

// The int64_t seed makes the sum 64-bit; counts of 10, 12 and 8 give 30, and no counts give 0.
int64_t CustomPlan::perRound() const { return std::accumulate(counts.begin(), counts.end(), int64_t{0}); }

}  // namespace app
