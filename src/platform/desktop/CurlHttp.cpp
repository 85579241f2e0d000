/*
 * Runs each POST on a thread of its own and hands the outcome to done on that thread. post() first
 * joins the threads that have finished, then starts a new one, so a finished worker stays in the
 * list until the next post() or the destructor. The transfers share stopping_: the destructor sets
 * it before joining, libcurl's progress callback sees it and breaks the transfer off, so the joins
 * need not wait for the full timeout.
 */
#include "platform/desktop/CurlHttp.h"

#include "platform/desktop/CurlLibrary.h"

namespace platform {

namespace {

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    // Any other count would make libcurl end the transfer with a write error.
    return size * count;
}

// A non-zero answer makes libcurl break the transfer off.
int breakOffWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

HttpResponse perform(const HttpRequest& request, std::atomic<bool>& stopping) {
    HttpResponse response;
    std::string missing;
    const CurlLibrary* lib = CurlLibrary::get(missing);
    // The response starts out as failed, so the early returns only have to fill in the error.
    if (!lib) {
        response.error = "the HTTP client could not start: " + missing;
        return response;
    }
    CURL* curl = lib->easyInit();
    if (!curl) {
        response.error = "the HTTP client could not start";
        return response;
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) headers = lib->slistAppend(headers, (name + ": " + value).c_str());
    // libcurl would add "Expect: 100-continue" to large bodies and "Accept: */*" to all; the request
    // carries only the header fields its caller gives.
    headers = lib->slistAppend(headers, "Expect:");
    headers = lib->slistAppend(headers, "Accept:");
    lib->easySetopt(curl, CURLOPT_URL, request.url.c_str());
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easySetopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only this pointer, so request must outlive easyPerform(); the explicit size
    // lets the body contain zero bytes.
    lib->easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, long(request.totalTimeout.count()));
    // Keeps libcurl from using signals for its timeouts, which does not suit a program with
    // several threads.
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, collect);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &response.body);
    // The progress callback runs only while this option is 0.
    lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, breakOffWhenStopping);
    lib->easySetopt(curl, CURLOPT_XFERINFODATA, &stopping);
    const CURLcode code = lib->easyPerform(curl);
    if (code == CURLE_OK) {
        response.outcome = HttpResponse::Outcome::answered;
        lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        // A transfer broken off through stopping_ comes out as failed, and done still runs for it.
        response.outcome =
            code == CURLE_OPERATION_TIMEDOUT ? HttpResponse::Outcome::timedOut : HttpResponse::Outcome::failed;
        response.error = lib->easyStrerror(code);
        response.body.clear();
    }
    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    return response;
}

}  // namespace

CurlHttp::CurlHttp() = default;

CurlHttp::~CurlHttp() {
    stopping_ = true;
    std::lock_guard lock(mutex_);
    for (auto& w : workers_) w->thread.join();
}

// The caller must hold mutex_, as post() does.
void CurlHttp::reapFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        // The flag is set after done has returned, so this join never waits for a transfer.
        if ((*it)->finished) {
            (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void CurlHttp::post(HttpRequest request, Done done) {
    std::lock_guard lock(mutex_);
    reapFinished();
    auto worker = std::make_unique<Worker>();
    // The worker lives on the heap, so self stays valid when workers_ grows and moves its
    // pointers.
    Worker* self = worker.get();
    self->thread = std::thread([this, self, request = std::move(request), done = std::move(done)] {
        done(perform(request, stopping_));
        self->finished = true;
    });
    workers_.push_back(std::move(worker));
}

}  // namespace platform
