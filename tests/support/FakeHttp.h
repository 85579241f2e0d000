#pragma once
#include <string>
#include <vector>

#include "platform/Http.h"

namespace fakes {

// Records every request and answers none by itself: the test answers each
// when it chooses, as a worker thread would, by calling deliver.
class FakeHttp final : public platform::Http {
public:
    struct Sent {
        platform::HttpRequest request;
        Done done;
    };
    std::vector<Sent> sent;

    void post(platform::HttpRequest request, Done done) override { sent.push_back({std::move(request), std::move(done)}); }
    // Answers request i (in sending order) with this JSON text.
    void deliver(size_t i, std::string body, long status = 200) {
        platform::HttpResponse r;
        r.outcome = platform::HttpResponse::Outcome::answered;
        r.status = status;
        r.body = std::move(body);
        sent.at(i).done(std::move(r));
    }
};

}  // namespace fakes
