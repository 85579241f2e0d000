#pragma once
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {

// A small JSON document kept in one file of the data directory.
class JsonFile {
public:
    JsonFile(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {}

    // The document, or none when the file is absent or not valid JSON (the
    // latter is logged; the caller treats both as "nothing kept").
    std::optional<nlohmann::json> load() const;
    // Replaces the file as a whole: a reader sees the old or the new document,
    // never a mix, also after a crash or power loss. Returns false (logged) on failure.
    bool save(const nlohmann::json& document) const;
    // Returns false (logged) when an existing file could not be removed.
    bool remove() const;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    Log& log_;
};

}  // namespace platform
