/*
 * Fills a table of libcurl function pointers from the shared object at run time, then starts
 * libcurl through it. get() passes load() to loadOnce, and a failed lookup or a failed start gives
 * null with the reason in `error`.
 */
#include "platform/desktop/CurlLibrary.h"

#include "platform/desktop/SharedObject.h"

namespace platform {

std::unique_ptr<CurlLibrary> CurlLibrary::load(std::string& error) {
    SharedObject library("libcurl.so.4");
    std::unique_ptr<CurlLibrary> c(new CurlLibrary);
    // The chain stops at the first name that fails, so a table with a gap is not handed out.
    const bool all = library.opened() && library.resolve("curl_global_init", c->globalInit) &&
                     library.resolve("curl_easy_init", c->easyInit) &&
                     library.resolve("curl_easy_setopt", c->easySetopt) &&
                     library.resolve("curl_easy_perform", c->easyPerform) &&
                     library.resolve("curl_easy_getinfo", c->easyGetinfo) &&
                     library.resolve("curl_easy_strerror", c->easyStrerror) &&
                     library.resolve("curl_easy_cleanup", c->easyCleanup) &&
                     library.resolve("curl_slist_append", c->slistAppend) &&
                     library.resolve("curl_slist_free_all", c->slistFreeAll);
    if (!all) {
        error = library.error();
        return nullptr;
    }
    // Needs the whole table, since it calls through globalInit and, on failure, easyStrerror.
    if (const CURLcode code = c->globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        error = std::string("libcurl could not start: ") + c->easyStrerror(code);
        return nullptr;
    }
    return c;
}

const CurlLibrary* CurlLibrary::get(std::string& error) { return loadOnce(&load, error); }

}  // namespace platform
