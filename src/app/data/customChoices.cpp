/*
 * Two JSON files back the copies kept in memory. The first call of selection() or counts() loads
 * its file through readPositions, which checks the document and passes each element to a callback.
 * Callers change the selection through the returned reference and then call storeSelection, while
 * counts are replaced whole by storeCounts.
 */
#include "app/data/customChoices.h"

#include <cmath>
#include <functional>

namespace app {

namespace {

// Reads an array of twelve elements, each through `take`, which answers whether
// the element fits. Anything that does not fit is logged once for the file.
void readPositions(const platform::JsonFile& file, platform::Log& log,
                   const std::function<bool(size_t, const nlohmann::json&)>& take) {
    const auto reading = file.read();
    if (reading.state == platform::JsonFile::Reading::State::absent) return;
    const std::string name = file.path().filename().string();
    if (reading.state == platform::JsonFile::Reading::State::unreadable) {
        log.line(name + ": cannot be read (" + reading.error + "), ignored");
        return;
    }
    const nlohmann::json& document = reading.document;
    if (!document.is_array()) {
        log.line(name + ": not a list, ignored");
        return;
    }
    // A wrong length counts as one misfit, yet the elements present are still read: a list of 5
    // fills positions 0 to 4, and those past the twelfth are skipped.
    int misfits = document.size() == size_t(Exercise::count) ? 0 : 1;
    for (size_t k = 0; k < document.size() && k < size_t(Exercise::count); ++k)
        if (!take(k, document[k])) ++misfits;
    if (misfits > 0)
        log.line(name + ": " + std::to_string(document.size()) + " entries, those that do not fit are ignored");
}

std::optional<int> wholeCount(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    // Read as a double, so 10.0 passes as 10, while 10.5, 0 and 151 give none; the range test
    // comes before the narrowing to int.
    const double number = value.get<double>();
    if (std::floor(number) != number || number < CustomChoices::minCount || number > CustomChoices::maxCount)
        return std::nullopt;
    return int(number);
}

}  // namespace

CustomChoices::CustomChoices(std::filesystem::path dataDir, platform::Log& log)
    : log_(log), selectionFile_(dataDir / "myTraining.json", log), countsFile_(dataDir / "myCounts.json", log) {}

ExerciseChoices& CustomChoices::selection() {
    if (!selection_) loadSelection();
    return *selection_;
}

const ExerciseCounts& CustomChoices::counts() {
    if (!counts_) loadCounts();
    return *counts_;
}

void CustomChoices::loadSelection() {
    // Created before reading: the callback writes into it, and a file that fails is not read again
    // at each call.
    selection_.emplace();
    readPositions(selectionFile_, log_, [this](size_t k, const nlohmann::json& value) {
        // The flags are stored as texts, so a JSON boolean does not fit.
        if (value == "true" || value == "false") {
            (*selection_)[k] = value == "true";
            return true;
        }
        return false;
    });
}

void CustomChoices::loadCounts() {
    counts_.emplace();
    readPositions(countsFile_, log_, [this](size_t k, const nlohmann::json& value) {
        // "false" is how storeCounts writes a missing count, so it fits and the position stays
        // empty.
        if (value == "false") return true;
        (*counts_)[k] = wholeCount(value);
        return (*counts_)[k].has_value();
    });
}

bool CustomChoices::storeSelection() {
    nlohmann::json document = nlohmann::json::array();
    // An exercise without a choice is written as ticked, so it comes back as an explicit choice on
    // the next run.
    for (const auto& choice : selection()) document.push_back(choice.value_or(true) ? "true" : "false");
    return selectionFile_.save(document);
}

bool CustomChoices::storeCounts(const ExerciseCounts& counts) {
    // Memory is updated before the file, so the new counts hold for this run even when saving
    // fails.
    counts_ = counts;
    nlohmann::json document = nlohmann::json::array();
    for (const auto& count : counts) {
        if (count)
            document.push_back(*count);
        else
            document.push_back("false");
    }
    return countsFile_.save(document);
}

}  // namespace app
