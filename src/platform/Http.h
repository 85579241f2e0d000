#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{60'000};
};

struct HttpResponse {
    enum class Outcome {
        answered,  // the server sent an answer (any status)
        failed,    // no answer: refused, unreachable, broken off
        timedOut,  // a time limit was hit
    };
    Outcome outcome = Outcome::failed;
    long status = 0;
    std::string body;
    std::string error;  // why there is no answer
};

// Form POST requests in the background. Several may be in flight at once.
class Http {
public:
    using Done = std::function<void(HttpResponse)>;
    virtual ~Http() = default;
    // Returns at once. `done` runs exactly once, on a worker thread (not the
    // interface thread), when the exchange ends; the caller hands it on.
    virtual void post(HttpRequest request, Done done) = 0;
};

}  // namespace platform
