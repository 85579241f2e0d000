#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The platform's protected storage for secrets, by name. Secrets never go to the log.
class Credentials {
public:
    virtual ~Credentials() = default;
    virtual std::optional<std::string> load(std::string_view name) = 0;
    // False when the secret could not be kept.
    virtual bool save(std::string_view name, std::string_view secret) = 0;
};

}  // namespace platform
