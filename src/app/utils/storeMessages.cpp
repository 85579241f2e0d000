#include "app/utils/storeMessages.h"

#include "app/AppContext.h"
#include "app/utils/askingPopup.h"

namespace app {

namespace {

std::string_view writeKey(StoreProblem problem) {
    switch (problem) {
        case StoreProblem::locked: return "db_write_busy";
        case StoreProblem::readOnly: return "db_write_readonly";
        case StoreProblem::damaged: return "db_write_damaged";
        case StoreProblem::full: return "db_write_failed";
        case StoreProblem::notOpen:
        case StoreProblem::other: break;
    }
    return "db_write_other";
}

std::string_view openKey(StoreProblem problem) {
    return problem == StoreProblem::locked ? "db_open_busy" : "db_open_failed";
}

}  // namespace

void StoreMessages::openFailed(StoreProblem problem) {
    openProblem_ = problem;
    tell(openKey(problem));
}

void StoreMessages::readFailed(StoreProblem problem) {
    // A store that could not be opened has been told of once; each read would repeat it.
    if (problem == StoreProblem::notOpen) return;
    tell("db_read_failed");
}

void StoreMessages::writeFailed(StoreProblem problem) {
    // A write the user asked for is never lost silently, not even without a store.
    tell(problem == StoreProblem::notOpen ? openKey(openProblem_) : writeKey(problem));
}

void StoreMessages::tell(std::string_view key) {
    if (!ctx_.localize || !ctx_.askPopup || !out_.expired()) return;
    // The popup keeps the listener while the message is shown or waiting, and drops it
    // when a newer question takes the waiting place: the token lives exactly as long.
    auto token = std::make_shared<int>(0);
    out_ = token;
    ctx_.askPopup->show(ctx_.str(key), {}, [this, token](const PopupAnswer&) { out_.reset(); });
}

}  // namespace app
