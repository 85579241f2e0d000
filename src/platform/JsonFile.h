#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {

// A small JSON document kept in one file of the data directory.
class JsonFile {
public:
    JsonFile(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {}

    // What reading the file found. `error` says why an existing file could not be read.
    struct Reading {
        enum class State { absent, read, unreadable, notJson };
        State state = State::absent;
        nlohmann::json document;
        std::string error;
    };
    Reading read() const;
    // The document, or none when the file is absent, unreadable or not valid JSON
    // (the latter two are logged; the caller treats all as "nothing kept").
    std::optional<nlohmann::json> load() const;
    // Moves the file aside as "<name>.damaged-<time>" (see asideCopyPath); its new path,
    // or none (logged) when it could not be moved.
    std::optional<std::filesystem::path> keepAside(int64_t wallSeconds) const;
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
