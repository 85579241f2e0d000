/*
 * The achievement ids and the store link are copied from the configuration at construction, so
 * later changes to it do not show here; lookups take numbers from 1.
 */
#include "app/data/constants.h"

namespace app {

namespace {

bool isProgram(int program) { return program >= 1 && program <= programCount; }

}  // namespace

Constants::Constants(const Config& config) : ach_(config.achievementIds()), rateLink_(config.rateLink()) {}

const std::string& Constants::achievement(int index) const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string none;
    if (index < 1 || index > static_cast<int>(ach_.size())) return none;
    return ach_[static_cast<size_t>(index - 1)];
}

std::string_view Constants::programName(int program) {
    return isProgram(program) ? namesProgramsPro[static_cast<size_t>(program - 1)] : std::string_view();
}

std::string_view Constants::descriptionKey(int program) {
    return isProgram(program) ? dataListPro[static_cast<size_t>(program - 1)] : std::string_view();
}

}  // namespace app
