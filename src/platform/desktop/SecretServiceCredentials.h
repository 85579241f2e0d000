#pragma once
#include <memory>

#include "platform/Credentials.h"
#include "platform/Log.h"

namespace platform {

// The desktop's Secret Service (GNOME Keyring, KWallet...) through libsecret.
class SecretServiceCredentials : public Credentials {
public:
    explicit SecretServiceCredentials(Log& log) : log_(log) {}

    // Whether a Secret Service answers on the session bus right now.
    static bool reachable();

    std::optional<std::string> load(std::string_view name) override;
    bool save(std::string_view name, std::string_view secret) override;

private:
    Log& log_;
};

// The Secret Service where one answers, else a file readable only by the user
// in the config directory; a log line says which.
std::unique_ptr<Credentials> makeDesktopCredentials(Log& log);

}  // namespace platform
