#include "app/utils/rate.h"

#include "app/AppContext.h"
#include "app/data/constants.h"
#include "app/data/store.h"

namespace app {

void Rate::initDB() { ctx_.store.createTables(); }

bool Rate::isRated() const { return ctx_.store.isRated(); }

void Rate::saveRate() { ctx_.store.addRated(); }

void Rate::exitApp() {
    ctx_.store.close();
    ctx_.runtime.requestQuit();
}

void Rate::init() {
    initDB();
    platform::Alerts& alerts = *ctx_.platform.alerts;
    if (!isRated()) {
        alerts.show(ctx_.str("thanks"), ctx_.str("ifYouLike"), {ctx_.str("rate"), ctx_.str("exit"), ctx_.str("notask")},
                    [this](int button) {
                        if (button == 1) {
                            saveRate();
                            ctx_.platform.links->open(ctx_.constants->rateLink());
                        } else if (button == 2) {
                            exitApp();
                        } else if (button == 3) {
                            saveRate();
                            exitApp();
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
