#pragma once
#include <string>

namespace platform {

// Opens links in the browser or in another app; a link is opened, never run.
class Links {
public:
    virtual ~Links() = default;
    // Returns false when the link could not be handed to an opener.
    virtual bool open(const std::string& url) = 0;
    virtual bool isAppInstalled(const std::string& packageId) const = 0;
};

}  // namespace platform
