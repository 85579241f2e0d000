/*
 * Asks on the way out whether to rate, leave or stop being asked, or just whether to leave once
 * the store holds the rated mark. init() makes that choice, and the alert's callback then writes
 * the mark, opens the link or quits. Buttons are numbered from 1 in the order of their labels.
 */
#include "app/utils/rate.h"

#include "app/AppContext.h"
#include "app/data/constants.h"
#include "app/data/store.h"

namespace app {

void Rate::initDB() { ctx_.store.createTables(); }

bool Rate::isRated() const { return ctx_.store.isRated(); }

bool Rate::saveRate() { return ctx_.store.addRated(); }

void Rate::exitApp() {
    // Closing comes first, so a write such as saveRate() has to be done before this is called.
    ctx_.store.close();
    ctx_.runtime.requestQuit();
}

void Rate::init() {
    platform::Alerts& alerts = *ctx_.platform.alerts;
    // Where the app draws the alert itself, the back key comes here while it is up.
    if (alerts.isShown()) {
        alerts.dismiss();
        return;
    }
    // isRated() asks the store, so its tables are made first.
    initDB();
    if (!isRated()) {
        alerts.show(ctx_.str("thanks"), ctx_.str("ifYouLike"), {ctx_.str("rate"), ctx_.str("exit"), ctx_.str("notask")},
                    [this](int button) {
                        if (button == 1) {
                            saveRate();
                            // The result of saveRate() is ignored here, so the link opens even
                            // when the write was refused.
                            const std::string& link = ctx_.constants->rateLink();
                            if (!ctx_.platform.links->open(link)) ctx_.log.line("rate: could not open " + link);
                        } else if (button == 2) {
                            exitApp();
                        } else if (button == 3) {
                            // Ending now would hide the message about the refused write.
                            if (saveRate()) exitApp();
                        }
                    });
        return;
    }
    alerts.show(ctx_.str("exit"), ctx_.str("doYouReallyWantToExit"), {ctx_.str("exit"), ctx_.str("cancel")},
                [this](int button) {
                    if (button == 1) exitApp();
                });
}

}  // namespace app
