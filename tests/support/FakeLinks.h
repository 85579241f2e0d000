#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/Links.h"

namespace fakes {

// Records every link the app tries to open. The first `failuresLeft` tries fail.
class FakeLinks final : public platform::Links {
public:
    std::vector<std::string> opened;  // every try, failed ones included
    std::set<std::string> installed;  // package ids that count as installed
    int failuresLeft = 0;

    bool open(const std::string& url) override;
    bool isAppInstalled(const std::string& packageId, const std::string&) const override {
        return installed.contains(packageId);
    }
};

}  // namespace fakes
