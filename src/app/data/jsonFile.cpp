/*
 * Reads and replaces one JSON document on disk. Both exists and read call settleLeftover before
 * they look at the path. A write reports its failure through error and renames only once flush,
 * sync and close have all succeeded.
 */
#include "app/data/jsonFile.h"

#include "platform/LeftoverFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace app {

bool JsonFile::exists() const {
    platform::settleLeftover(path_, nullptr);
    std::error_code ec;
    return std::filesystem::exists(path_, ec);
}

std::optional<nlohmann::json> JsonFile::read() const {
    platform::settleLeftover(path_, nullptr);
    std::ifstream in(path_, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON yields a discarded value, so an empty file also reads as none.
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

bool JsonFile::write(const nlohmann::json& document, std::string& error) const {
    const std::filesystem::path temporary = path_.string() + ".tmp";
    const std::string text = document.dump();
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    // The bytes reach the disk before the rename makes them the file.
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
              ::fsync(fileno(out)) == 0;
    // Taken before fclose, which may change errno.
    if (!ok) error = std::strerror(errno);
    // The stream is closed even after a failed write; a close error counts only if nothing failed
    // earlier.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temporary, path_, ec);
        if (ec) {
            ok = false;
            error = ec.message();
        }
    }
    // This overwrites ec, but the rename's message is already in error.
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

}  // namespace app
