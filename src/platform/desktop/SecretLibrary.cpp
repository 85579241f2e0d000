/*
 * Fills a table of function pointers from libsecret at run time. `get` runs `load` through
 * `loadOnce`, and callers receive a table only when every lookup has succeeded, so no pointer in
 * it is null.
 */
#include "platform/desktop/SecretLibrary.h"

#include "platform/desktop/SharedObject.h"

namespace platform {

std::unique_ptr<SecretLibrary> SecretLibrary::load(std::string& error) {
    // GLib's and GObject's functions are found through libsecret, which brings them.
    SharedObject library("libsecret-1.so.0");
    std::unique_ptr<SecretLibrary> s(new SecretLibrary);
    // The chain stops at the first failure, so `library.error()` names that one: a missing
    // g_error_free gives "no g_error_free in libsecret-1.so.0".
    const bool all = library.opened() && library.resolve("secret_service_get_sync", s->serviceGetSync) &&
                     library.resolve("secret_password_lookup_sync", s->passwordLookupSync) &&
                     library.resolve("secret_password_store_sync", s->passwordStoreSync) &&
                     library.resolve("secret_password_free", s->passwordFree) &&
                     library.resolve("g_error_free", s->errorFree) &&
                     library.resolve("g_object_unref", s->objectUnref);
    if (all) return s;
    error = library.error();
    return nullptr;
}

const SecretLibrary* SecretLibrary::get(std::string& error) { return loadOnce(&load, error); }

}  // namespace platform
