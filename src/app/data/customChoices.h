#pragma once
#include <array>
#include <filesystem>
#include <optional>

#include "app/data/exercise.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"

namespace app {

// Position k - 1 belongs to exercise k; none: no choice, or no remembered count.
using ExerciseChoices = std::array<std::optional<bool>, Exercise::count>;
using ExerciseCounts = std::array<std::optional<int>, Exercise::count>;

// The custom training's choices for one run of the app: which exercises are
// ticked ("myTraining.json") and the count each had in the last started
// training ("myCounts.json"). Each file is read the first time it is needed;
// from then on the copy in memory is used and replaced at each store.
// A damaged file, or an element of it that does not fit, counts as absent,
// with one log line naming the file.
class CustomChoices {
public:
    static constexpr int minCount = 1, maxCount = 150, defaultCount = 10;

    CustomChoices(std::filesystem::path dataDir, platform::Log& log);

    ExerciseChoices& selection();
    // Writes the selection in memory to its file; false (logged) when it could not be written.
    bool storeSelection();

    const ExerciseCounts& counts();
    // Replaces the remembered counts and writes them, all twelve positions.
    bool storeCounts(const ExerciseCounts& counts);

private:
    void loadSelection();
    void loadCounts();

    platform::Log& log_;
    platform::JsonFile selectionFile_;
    platform::JsonFile countsFile_;
    std::optional<ExerciseChoices> selection_;
    std::optional<ExerciseCounts> counts_;
};

}  // namespace app
