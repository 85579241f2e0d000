#pragma once
#include <libsecret/secret.h>

#include <memory>
#include <string>

namespace platform {

// libsecret, opened when a secret is first read or kept: the library and the GLib,
// GIO and D-Bus libraries it brings cost start-up time that an app showing its first
// screen has no use for. Once opened it stays loaded for the rest of the run.
class SecretLibrary {
public:
    // The library, opened once for the whole process; null with the reason in
    // `error` when it cannot be loaded.
    static const SecretLibrary* get(std::string& error);
    SecretLibrary(const SecretLibrary&) = delete;
    SecretLibrary& operator=(const SecretLibrary&) = delete;

    SecretService* (*serviceGetSync)(SecretServiceFlags flags, GCancellable* cancellable, GError** error) = nullptr;
    gchar* (*passwordLookupSync)(const SecretSchema* schema, GCancellable* cancellable, GError** error, ...) = nullptr;
    gboolean (*passwordStoreSync)(const SecretSchema* schema, const gchar* collection, const gchar* label,
                                  const gchar* password, GCancellable* cancellable, GError** error, ...) = nullptr;
    void (*passwordFree)(gchar* password) = nullptr;
    void (*errorFree)(GError* error) = nullptr;
    void (*objectUnref)(gpointer object) = nullptr;

private:
    SecretLibrary() = default;
    static std::unique_ptr<SecretLibrary> load(std::string& error);
};

}  // namespace platform
