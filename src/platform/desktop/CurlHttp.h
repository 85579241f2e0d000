#pragma once
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Http.h"

namespace platform {

// libcurl, one worker thread per request in flight. The destructor breaks off
// transfers still running and waits for their threads.
class CurlHttp : public Http {
public:
    CurlHttp();
    ~CurlHttp() override;

    void post(HttpRequest request, Done done) override;

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    void reapFinished();

    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::list<std::unique_ptr<Worker>> workers_;
};

}  // namespace platform
