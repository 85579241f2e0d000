#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// A custom training as the setup hands it to the training screen: the chosen
// exercises (ascending), the count of each, the rest after every exercise and
// between rounds, and the number of rounds.
struct CustomPlan {
    static constexpr int minRest = 5, maxRest = 900, minRounds = 1, maxRounds = 10;

    std::vector<int> exercises;
    std::vector<int> counts;
    int restSeconds = 0;
    int rounds = 0;

    // The scene parameters `selectedEx`, `count`, `timeRest`, `rounds`.
    nlohmann::json toParams() const;
    // The plan in the parameters; none, with the reason, when they do not make one.
    static std::optional<CustomPlan> fromParams(const nlohmann::json& params, std::string& why);
    // Repetitions of one round: each count once, a two-sided exercise too.
    int64_t perRound() const;
};

}  // namespace app
