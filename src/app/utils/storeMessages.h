#pragma once
#include <memory>
#include <string_view>

#include "app/data/storeTypes.h"

namespace app {

struct AppContext;

// Tells the user, in the current language, why the store refused a read or a write.
// One message at a time: while one is shown or waiting for the popup, later refusals
// add none, so the user learns the first cause and one press closes it.
class StoreMessages {
public:
    explicit StoreMessages(AppContext& ctx) : ctx_(ctx) {}

    void openFailed(StoreProblem problem);
    void readFailed(StoreProblem problem);
    void writeFailed(StoreProblem problem);

private:
    void tell(std::string_view key);

    AppContext& ctx_;
    StoreProblem openProblem_ = StoreProblem::notOpen;
    std::weak_ptr<void> out_;  // alive while the last message is shown or waiting
};

}  // namespace app
