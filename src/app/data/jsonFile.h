#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// A small JSON document kept in one file. A write goes whole to a temporary
// file beside it that is then renamed over the old one, so a crash leaves
// either the old document or the new one, never part of one.
class JsonFile {
public:
    explicit JsonFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }
    bool exists() const;
    // The document; none when the file is missing, unreadable or not JSON.
    std::optional<nlohmann::json> read() const;
    // False, with the reason, when the document could not be stored; the old file then stays.
    bool write(const nlohmann::json& document, std::string& error) const;

private:
    std::filesystem::path path_;
};

}  // namespace app
