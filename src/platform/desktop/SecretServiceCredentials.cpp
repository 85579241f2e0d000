#include "platform/desktop/SecretServiceCredentials.h"

#include <cstdlib>

#include <libsecret/secret.h>

#include "platform/desktop/FileCredentials.h"

namespace platform {

namespace {

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema schema{};
        schema.name = "org.pushups.Credentials";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return schema;
    }();
    return &s;
}

std::filesystem::path configDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pushups";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "pushups";
    return std::filesystem::path(".") / "pushups-config";
}

}  // namespace

bool SecretServiceCredentials::reachable() {
    // Without a session bus libsecret would try to start one; there is nothing to ask then.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) g_error_free(error);
    if (!service) return false;
    g_object_unref(service);
    return true;
}

std::optional<std::string> SecretServiceCredentials::load(std::string_view name) {
    GError* error = nullptr;
    const std::string key(name);
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        log_.line(std::string("credentials: the secret store could not be read: ") + error->message);
        g_error_free(error);
    }
    if (!secret) return std::nullopt;
    std::string value(secret);
    secret_password_free(secret);
    return value;
}

bool SecretServiceCredentials::save(std::string_view name, std::string_view secret) {
    GError* error = nullptr;
    const std::string key(name), value(secret);
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, ("pushups " + key).c_str(),
                                                   value.c_str(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        log_.line(std::string("credentials: the secret store refused to keep a secret: ") + error->message);
        g_error_free(error);
    }
    return ok;
}

std::unique_ptr<Credentials> makeDesktopCredentials(Log& log) {
    if (SecretServiceCredentials::reachable()) {
        log.line("credentials: kept in the desktop's secret store");
        return std::make_unique<SecretServiceCredentials>(log);
    }
    auto file = std::make_unique<FileCredentials>(configDirectory() / "credentials.json", log);
    log.line("credentials: no secret store answers; kept in " + file->path().string() + " (readable by this user only)");
    return file;
}

}  // namespace platform
