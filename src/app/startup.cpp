#include "app/startup.h"

#include <algorithm>

#include "app/config.h"
#include "app/data/constants.h"
#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "app/data/batch.h"
#include "app/data/store.h"
#include "app/keys.h"
#include "app/scenes/GdprScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/scenes/registry.h"
#include "app/utils/askingPopup.h"
#include "app/utils/cloudservice.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/gameService.h"
#include "app/utils/gdprutil.h"
#include "app/utils/localize.h"
#include "app/utils/rate.h"
#include "app/utils/storeMessages.h"

namespace app {

App::App(engine::Runtime& runtime, platform::Platform& platform, platform::Log& log, AppOptions options)
    : runtime_(runtime), platform_(platform), log_(log), options_(std::move(options)) {}

App::~App() {
    // Whatever can call into the context ends while the context still exists: the
    // screens first (a screen may clean up in destroy()), then the popups and the
    // handlers handed to the runtime and the store.
    runtime_.scenes().endAll();
    runtime_.scenes().setEnteredListener({});
    runtime_.setKeyHandler({});
    if (store_) {
        store_->setWriteFailureHandler({});
        store_->setReadFailureHandler({});
    }
    // Rows still waiting for a frame are written while the store is open (a refusal now is only logged).
    if (ctx_) {
        ctx_->commitWaitingRows();
        ctx_->askPopup.reset();
    }
}

void App::start() {
    // 1. The database, kept open for the whole run.
    store_ = std::make_unique<Store>(log_, *platform_.clock, options_.retryWait);
    std::filesystem::create_directories(options_.dataDir);
    const auto opened = store_->open(options_.dataDir / Store::fileName);
    ctx_ = std::make_unique<AppContext>(runtime_, platform_, log_, *store_, options_.config);
    ctx_->dataDir = options_.dataDir;

    // 2. Full screen.
    platform_.device->setFullscreen();

    // 3. The question popup and the notification service.
    ctx_->askPopup = std::make_unique<AskingPopup>(*ctx_);
    ctx_->firstLaunch = std::make_unique<FirstLaunch>(*ctx_);
    ctx_->notifications = platform_.notifications.get();
    storeMessages_ = std::make_unique<StoreMessages>(*ctx_);
    store_->setWriteFailureHandler([this](StoreProblem problem) { storeMessages_->writeFailed(problem); });
    store_->setReadFailureHandler([this](StoreProblem problem) { storeMessages_->readFailed(problem); });

    // 8-10. Content area, device class and layout values, known before the store is
    // filled so that a new user's guide can start decoding its figure meanwhile.
    ctx_->W = runtime_.width();
    ctx_->H = runtime_.height();
    ctx_->centerX = ctx_->W / 2;
    ctx_->centerY = ctx_->H / 2;
    decideDeviceClass();

    // 4-5 and 12. The tables and the rows that must exist from the first run on;
    // nothing is written into a store that could not be opened.
    if (store_->isOpen()) prepareStore(languageForLocale(platform_.device->locale().language), opened.created);

    // 6-7. Language, string lookup, game services gateway.
    fixLanguage();
    ctx_->localize = std::make_unique<Localize>(options_.assetDir, ctx_->CURRENT_LANGUAGE, log_);
    ctx_->gService = std::make_unique<GameService>(*ctx_);

    // 11. Hardware keys.
    runtime_.setKeyHandler([this](const engine::KeyEvent& e) { return handleHardwareKey(*ctx_, e); });

    // 13. Constants and the rate-and-exit prompt.
    ctx_->constants = std::make_unique<Constants>(options_.config);
    ctx_->rate = std::make_unique<Rate>(*ctx_);
    ctx_->cloud = std::make_unique<CloudService>(*ctx_);

    // 14. The first scene, without a transition.
    registerScenes(runtime_.scenes(), *ctx_);
    runtime_.scenes().setEnteredListener([this](const std::string& name) { onSceneEntered(name); });
    ctx_->reopenStore = [this] { reopenStore(); };
    ctx_->gotoScene(firstScene());
    tellOpened(opened);
}

void App::tellOpened(const Store::OpenResult& opened) {
    if (opened.status == Store::OpenStatus::replacedDamaged) {
        log_.line("store: damaged database kept as " + opened.damagedCopy.string());
        ctx_->askPopup->show(ctx_->str("db_damaged"));
    } else if (opened.status == Store::OpenStatus::failed) {
        storeMessages_->openFailed(opened.problem);
    }
}

void App::reopenStore() {
    // The first screen comes straight after start-up's own try.
    if (store_->isOpen() || !applicationStarted_) return;
    const auto opened = store_->open(store_->path());
    // Still closed: the user has been told at start-up, the log has the reason.
    if (!store_->isOpen()) return;
    log_.line("store: opened on a later try");
    prepareStore(ctx_->CURRENT_LANGUAGE, opened.created);
    if (opened.status == Store::OpenStatus::replacedDamaged) tellOpened(opened);
}

void App::onSceneEntered(const std::string& name) {
    // The platform's application-start event comes once the first screen is up; the
    // game-services question it may ask waits until the first-launch guide is closed.
    if (!applicationStarted_) {
        applicationStarted_ = true;
        // Readied behind the guide, so that it comes up at once when the guide closes.
        if (ctx_->firstLaunch->isShown()) ctx_->gService->prepareStartQuestion();
        ctx_->firstLaunch->whenClosed([this] { ctx_->gService->onApplicationStart(); });
    }
    showDueReminder(name);
}

void App::showDueReminder(const std::string& enteredScene) {
    // Over the first screen the user reaches after the consent screen, once per run.
    if (dueReminderLooked_ || enteredScene == GdprScene::name) return;
    dueReminderLooked_ = true;
    if (!platform_.notifications->due()) return;
    platform::Notifications* notifications = platform_.notifications.get();
    platform_.alerts->show(ctx_->str("nameApp"), ctx_->str("time_to_train"), {ctx_->str("ok")},
                           [notifications](int) { notifications->dismissDue(); });
}

void App::fixLanguage() {
    const auto found = store_->lookup(settings::language);
    if (const auto& stored = found.value) {
        const auto& codes = Localize::languageCodes;
        if (std::find(codes.begin(), codes.end(), *stored) != codes.end()) {
            ctx_->CURRENT_LANGUAGE = *stored;
        } else {
            // A code the app does not speak (a damaged or foreign row): English, row left as it is.
            log_.line("start-up: unknown language \"" + *stored + "\" in settings, using ENG");
            ctx_->CURRENT_LANGUAGE = std::string(Localize::defaultLanguage);
        }
        return;
    }
    // No row could be read (or none could be written): the device's language.
    ctx_->CURRENT_LANGUAGE = languageForLocale(platform_.device->locale().language);
}

void App::decideDeviceClass() {
    const auto dpi = platform_.device->densityDpi();
    std::string dev = "phone";
    if (dpi && *dpi > 0) {
        const double wIn = platform_.device->screenWidthPx() / *dpi;
        const double hIn = platform_.device->screenHeightPx() / *dpi;
        if (wIn * wIn + hIn * hIn >= 36) dev = "tablet";
    }
    AppContext& c = *ctx_;
    c.DEV = dev;
    c.dp = c.W / 360.f;
    const bool phone = dev == "phone";
    c.fontH = (phone ? 20 : 16) * c.dp;
    c.headerH = (phone ? 56 : 42) * c.dp;
    c.headBtnLeft = (phone ? 16 : 24) * c.dp;
    c.textLeft = (phone ? 72 : 80) * c.dp;
    c.panelTitleH = 148 * c.dp;
    c.marginAlert = 36 * c.dp;
}

void App::prepareStore(const std::string& language, bool newStore) {
    // The rows go with the tables, each by name and only where it is missing, every
    // start: a new store is made with one commit, a start cut short leaves all of them
    // or none, and the next start adds whatever is missing.
    const bool home = opensOnHome();
    // A new store has a new user, whom the home screen shows the guide: its row too.
    const bool guide = home && newStore;
    // The guide's figure, the slowest picture of its first frame, decodes while the store is filled.
    if (guide) ctx_->firstLaunch->prepare();
    // A new store's first commit is made durable once the first frame is shown.
    store_->deferFirstCommitDurability();
    const bool made = store_->createTables([&language, home, guide](Batch& batch) {
        batch.insertMissing(settings::language, language);
        batch.insertMissing(statistic::programChange, false);
        batch.insertMissing(settings::notificationEnabled, true);
        batch.insertMissing(settings::notificationDelay, 48);
        batch.insertMissing(settings::AutoMode, false);
        // When home is the first screen its progress rows go with the tables: one commit
        // fewer for a new user.
        if (home) HomeScene::addMissingProgress(batch);
        if (guide) batch.insertMissing(settings::firstView, true);
    });
    if (guide && made) ctx_->firstLaunch->markDue();
    if (store_->waitsForDurability()) ctx_->afterFrame([store = store_.get()] { store->makeDurable(); });
}

bool App::opensOnHome() const {
    return !isEUCountry(platform_.device->locale().country) || platform_.preferences->getBool("app", "gdpr_result");
}

std::string_view App::firstScene() {
    // Outside the consent countries consent is taken as given, and nothing reads it back (the
    // country is asked first): the first frame does not wait for it to be written.
    if (!isEUCountry(platform_.device->locale().country))
        runtime_.afterNextFrame([preferences = platform_.preferences.get()] {
            preferences->setBool("app", "gdpr_result", true);
        });
    return opensOnHome() ? HomeScene::name : GdprScene::name;
}

}  // namespace app
