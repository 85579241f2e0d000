#pragma once
#include <filesystem>

#include "platform/Credentials.h"
#include "platform/Log.h"

namespace platform {

// Secrets in one JSON file that only the user may read: created with mode 0600
// and replaced as a whole, so no other user ever sees it readable.
class FileCredentials : public Credentials {
public:
    FileCredentials(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {}

    std::optional<std::string> load(std::string_view name) override;
    bool save(std::string_view name, std::string_view secret) override;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    Log& log_;
};

}  // namespace platform
