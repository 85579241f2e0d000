#pragma once
#include <curl/curl.h>

#include <memory>
#include <string>

namespace platform {

// libcurl, opened on the first request: the library and the TLS, SSH and directory
// libraries it brings cost start-up time that an app showing its first screen has no
// use for. Once opened it stays loaded for the rest of the run.
class CurlLibrary {
public:
    // The library, opened and initialised once for the whole process; null with the
    // reason in `error` when it cannot be loaded.
    static const CurlLibrary* get(std::string& error);
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* curl) = nullptr;
    CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    void (*easyCleanup)(CURL* curl) = nullptr;
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;

private:
    CurlLibrary() = default;
    static std::unique_ptr<CurlLibrary> load(std::string& error);
};

}  // namespace platform
