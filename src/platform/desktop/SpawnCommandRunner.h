#pragma once
#include "platform/desktop/CommandRunner.h"

namespace platform {

// Runs programs through posix_spawnp, their output discarded.
class SpawnCommandRunner final : public CommandRunner {
public:
    int run(const std::vector<std::string>& argv, Wait wait) override;
};

}  // namespace platform
