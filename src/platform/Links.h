#pragma once
#include <string>

namespace platform {

// Opens links in the browser or in another app; a link is opened, never run.
class Links {
public:
    virtual ~Links() = default;
    // Returns false when the link could not be handed to an opener.
    virtual bool open(const std::string& url) = 0;
    // Whether another app is there: a phone asks by its package id, a desktop by its URL scheme.
    virtual bool isAppInstalled(const std::string& packageId, const std::string& urlScheme) const = 0;
};

}  // namespace platform
