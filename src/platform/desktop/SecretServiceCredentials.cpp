/*
 * Reads and keeps named secrets, deciding on first use between the desktop's Secret Service and a
 * file in the config directory. `DesktopCredentials` makes that choice once and forwards each
 * `load` and `save` to the result, so a run does not switch stores midway. The Secret Service
 * calls go through the table from `SecretLibrary`, and the errors, strings and objects they return
 * are released through the same table.
 */
#include "platform/desktop/SecretServiceCredentials.h"

#include <cstdlib>

#include "platform/desktop/FileCredentials.h"
#include "platform/desktop/SecretLibrary.h"

namespace platform {

namespace {

// libsecret finds items by schema name and attributes, so changing either would leave secrets
// already stored unfound.
const SecretSchema* schema() {
    static const SecretSchema s = [] {
        // Zeroing leaves the name of attributes[1] null, which is what ends the attribute list.
        SecretSchema schema{};
        schema.name = "org.pushups.Credentials";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return schema;
    }();
    return &s;
}

// An empty variable counts as unset. XDG_CONFIG_HOME=/x gives /x/pushups; with only HOME=/home/u
// the result is /home/u/.config/pushups.
std::filesystem::path configDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pushups";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "pushups";
    return std::filesystem::path(".") / "pushups-config";
}

// Picks the secret store on the first secret read or kept.
class DesktopCredentials : public Credentials {
public:
    explicit DesktopCredentials(Log& log) : log_(log) {}

    std::optional<std::string> load(std::string_view name) override { return chosen().load(name); }
    bool save(std::string_view name, std::string_view secret) override { return chosen().save(name, secret); }

private:
    Credentials& chosen() {
        if (!chosen_) chosen_ = choose();
        return *chosen_;
    }

    std::unique_ptr<Credentials> choose() {
        // Without a session bus libsecret would try to start one; there is nothing to ask then.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        std::string missing;
        const SecretLibrary* library = bus && *bus ? SecretLibrary::get(missing) : nullptr;
        // `missing` stays empty when there is no bus, because the library is not even tried, so
        // this line reports a failed load alone.
        if (!missing.empty()) log_.line("credentials: libsecret cannot be opened: " + missing);
        // Passing the table on by reference works because `loadOnce` keeps it for the rest of the
        // run.
        if (library && SecretServiceCredentials::reachable(*library)) {
            log_.line("credentials: kept in the desktop's secret store");
            return std::make_unique<SecretServiceCredentials>(*library, log_);
        }
        auto file = std::make_unique<FileCredentials>(configDirectory() / "credentials.json", log_);
        log_.line("credentials: no secret store answers; kept in " + file->path().string() +
                  " (readable by this user only)");
        return file;
    }

    Log& log_;
    std::unique_ptr<Credentials> chosen_;
};

}  // namespace

bool SecretServiceCredentials::reachable(const SecretLibrary& library) {
    GError* error = nullptr;
    SecretService* service = library.serviceGetSync(SECRET_SERVICE_NONE, nullptr, &error);
    // The reason is dropped here, since the caller only needs a yes or no and then logs which
    // store it took.
    if (error) library.errorFree(error);
    if (!service) return false;
    library.objectUnref(service);
    return true;
}

std::optional<std::string> SecretServiceCredentials::load(std::string_view name) {
    GError* error = nullptr;
    const std::string key(name);
    // The attributes are name and value pairs closed by a null. `key` is a copy because a
    // string_view need not end in the zero that a C string needs.
    gchar* secret = library_.passwordLookupSync(schema(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        log_.line(std::string("credentials: the secret store could not be read: ") + error->message);
        library_.errorFree(error);
    }
    // Null without an error means nothing is kept under this name. A failed read also ends here,
    // and only the log line tells the two apart.
    if (!secret) return std::nullopt;
    // The copy has to come before passwordFree, which releases the buffer `secret` points to.
    std::string value(secret);
    library_.passwordFree(secret);
    return value;
}

bool SecretServiceCredentials::save(std::string_view name, std::string_view secret) {
    GError* error = nullptr;
    const std::string key(name), value(secret);
    const gboolean ok =
        library_.passwordStoreSync(schema(), SECRET_COLLECTION_DEFAULT, ("pushups " + key).c_str(), value.c_str(),
                                   nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        log_.line(std::string("credentials: the secret store refused to keep a secret: ") + error->message);
        library_.errorFree(error);
    }
    return ok;
}

std::unique_ptr<Credentials> makeDesktopCredentials(Log& log) { return std::make_unique<DesktopCredentials>(log); }

}  // namespace platform
