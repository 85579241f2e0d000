#pragma once
#include <memory>

#include "platform/Credentials.h"
#include "platform/Log.h"

namespace platform {

class SecretLibrary;

// The desktop's Secret Service (GNOME Keyring, KWallet...) through libsecret.
class SecretServiceCredentials : public Credentials {
public:
    SecretServiceCredentials(const SecretLibrary& library, Log& log) : library_(library), log_(log) {}

    // Whether a Secret Service answers on the session bus right now.
    static bool reachable(const SecretLibrary& library);

    std::optional<std::string> load(std::string_view name) override;
    bool save(std::string_view name, std::string_view secret) override;

private:
    const SecretLibrary& library_;
    Log& log_;
};

// The Secret Service where one answers, else a file readable only by the user
// in the config directory; a log line says which. The choice is made when a secret
// is first read or kept, so a start neither loads libsecret nor asks the session bus.
std::unique_ptr<Credentials> makeDesktopCredentials(Log& log);

}  // namespace platform
