/*
 * Keeps named secrets as members of one JSON object, with no copy in memory between calls. Both
 * load and save read the file again; save puts its one change into what it read, writes the whole
 * to a ".new" file and renames that over the old one. A write that fails part way leaves the old
 * file in place.
 */
#include "platform/desktop/FileCredentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

nlohmann::json readAll(const std::filesystem::path& path, Log& log) {
    std::ifstream in(path);
    if (!in) return nlohmann::json::object();
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON gives a discarded value, which fails the object test just as a
    // list does.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        log.line("credentials: " + path.string() + " is damaged; starting it afresh");
        return nlohmann::json::object();
    }
    return doc;
}

}  // namespace

std::optional<std::string> FileCredentials::load(std::string_view name) {
    const auto doc = readAll(path_, log_);
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool FileCredentials::save(std::string_view name, std::string_view secret) {
    auto doc = readAll(path_, log_);
    doc[std::string(name)] = std::string(secret);
    const std::string text = doc.dump();
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    const auto temp = path_.string() + ".new";
    ::unlink(temp.c_str());
    // O_EXCL with 0600: the file is never, even for a moment, readable by others.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        log_.line("credentials: cannot create " + temp);
        return false;
    }
    // The process's umask can take bits from the mode given to open; fchmod sets it exactly.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // write may take less than it is offered: 100 bytes may go as 60 and then 40.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        log_.line("credentials: cannot write " + path_.string());
        return false;
    }
    return true;
}

}  // namespace platform
