/*
 * Keeps at most one reminder, in kept_ and in reminder.json, and tries to have a systemd user
 * timer show it. arm() stops the old timer, hands the new reminder over and saves it with the
 * route it took. After a restart the constructor reads the file back, and deliverDueOnStart() then
 * arms a future reminder again, forgets a past one that a timer had, or puts any other past one in
 * due_ until dismissDue().
 */
#include "platform/desktop/DesktopNotifications.h"

#include <ctime>

namespace platform {

namespace {

constexpr const char* kAppName = "pushups";

// The service manager expands "$NAME" in a unit's command line; "$$" is a plain "$".
std::string escapeDollars(const std::string& text) {
    // "Costs $5" becomes "Costs $$5", which the service manager turns back into the first form.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

// notify-send's own arguments; "--" keeps an alert that starts with "-" from reading as an option.
std::vector<std::string> notifySendArgs(const std::string& alert) {
    return {"notify-send", std::string("--app-name=") + kAppName, "--", kAppName, alert};
}

}  // namespace

// load() uses file_ and log_, so kept_ must stay declared after both.
DesktopNotifications::DesktopNotifications(const std::filesystem::path& dataDir, std::shared_ptr<CommandRunner> runner,
                                           Log& log)
    : file_(dataDir / "reminder.json", log), runner_(std::move(runner)), log_(log), kept_(load()) {}

std::string DesktopNotifications::calendarMoment(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    // Broken down in UTC and labelled so, which keeps the moment independent of the machine's time
    // zone: 0 gives "1970-01-01 00:00:00 UTC".
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

void DesktopNotifications::schedule(const LocalNotification& notification) { arm(notification); }

void DesktopNotifications::cancelAll() {
    // Done even when nothing is kept, so a timer whose reminder could not be read from the file is
    // stopped too.
    stopTimer();
    if (kept_) log_.line("reminder: cancelled the one for " + calendarMoment(kept_->notification.utcSeconds));
    forget();
}

std::vector<LocalNotification> DesktopNotifications::pending() const {
    if (!kept_) return {};
    return {kept_->notification};
}

void DesktopNotifications::deliverDueOnStart(int64_t nowUtcSeconds) {
    if (!kept_) return;
    // A copy, since arm() and forget() overwrite or clear kept_ while the reminder is still in
    // use.
    const Kept kept = *kept_;
    // A moment equal to now is already due.
    if (kept.notification.utcSeconds > nowUtcSeconds) {
        arm(kept.notification);
        return;
    }
    // Showing it here as well could give the user the same reminder twice.
    if (kept.route == Route::userTimer) {
        log_.line("reminder: the one for " + calendarMoment(kept.notification.utcSeconds) +
                  " was left to the user timer");
        forget();
        return;
    }
    log_.line("reminder: the one for " + calendarMoment(kept.notification.utcSeconds) + " is due, for the app to show");
    // The kept reminder and its file stay, so it comes up again at the next start if the app ends
    // before dismissDue().
    due_ = kept.notification;
}

void DesktopNotifications::dismissDue() {
    if (!due_) return;
    // A reminder set since then replaced the due one in the file already.
    if (kept_ && kept_->notification.utcSeconds == due_->utcSeconds) forget();
    due_.reset();
}

void DesktopNotifications::arm(const LocalNotification& notification) {
    // The unit name is fixed, so the old timer has to go before a new one can take the name.
    stopTimer();
    keep({notification, handOver(notification)});
}

DesktopNotifications::Route DesktopNotifications::handOver(const LocalNotification& notification) {
    const std::string moment = calendarMoment(notification.utcSeconds);
    std::vector<std::string> argv = {"systemd-run",
                                     "--user",
                                     std::string("--unit=") + kUnitName,
                                     "--collect",
                                     "--timer-property=AccuracySec=1s",
                                     "--on-calendar=" + moment};
    // The command follows systemd-run's own options. Only the alert needs escaping, as the other
    // words are fixed.
    for (auto& arg : notifySendArgs(escapeDollars(notification.alert))) argv.push_back(std::move(arg));
    // Waited for, because the exit code decides the route.
    const int code = runner_->run(argv, CommandRunner::Wait::untilExit);
    if (code == 0) {
        log_.line("reminder: set for " + moment + " as systemd user timer " + kUnitName + ".timer");
        return Route::userTimer;
    }
    log_.line("reminder: set for " + moment + "; no systemd user session (systemd-run exit " + std::to_string(code) +
              "), shown at the next start after the moment");
    return Route::nextStart;
}

void DesktopNotifications::stopTimer() {
    // The result is ignored: having no such timer, or no systemd, is normal here.
    runner_->run({"systemctl", "--user", "stop", std::string(kUnitName) + ".timer"}, CommandRunner::Wait::untilExit);
}

void DesktopNotifications::keep(const Kept& kept) {
    kept_ = kept;
    // load() reads these same keys, so a renamed one would make saved reminders unreadable or lose
    // part of them.
    file_.save({{"moment", kept.notification.utcSeconds},
                {"alert", kept.notification.alert},
                {"custom", kept.notification.custom},
                {"route", kept.route == Route::userTimer ? "userTimer" : "nextStart"}});
}

void DesktopNotifications::forget() {
    kept_.reset();
    file_.remove();
}

std::optional<DesktopNotifications::Kept> DesktopNotifications::load() const {
    const auto document = file_.load();
    if (!document) return std::nullopt;
    try {
        Kept kept;
        // A missing key or a wrong type throws, and the handler below then reads the file as no
        // reminder; "custom" and "route" may be missing.
        kept.notification.utcSeconds = document->at("moment").get<int64_t>();
        kept.notification.alert = document->at("alert").get<std::string>();
        kept.notification.custom = document->value("custom", std::map<std::string, std::string>{});
        // An unknown route reads as nextStart, so a past reminder is shown by the app instead of
        // being forgotten.
        kept.route = document->value("route", "") == "userTimer" ? Route::userTimer : Route::nextStart;
        return kept;
    } catch (const nlohmann::json::exception&) {
        log_.line("damaged file " + file_.path().string() + ": no reminder in it, read as none");
        return std::nullopt;
    }
}

}  // namespace platform
