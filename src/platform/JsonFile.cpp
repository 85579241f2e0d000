/*
 * Keeps one JSON document on disk so that a crash leaves a whole version behind. read() first
 * settles a leftover ".tmp" from a broken-off save, then tells an absent file from an unreadable
 * or damaged one; load() folds these into an empty result. save() writes a ".tmp" beside the file,
 * syncs it, renames it over the file and syncs the directory, and this order is what makes the
 * swap durable.
 */
#include "platform/JsonFile.h"

#include "platform/LeftoverFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AsideCopy.h"
#include "platform/SyncDirectory.h"

namespace platform {

namespace {

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write() may take fewer bytes than asked: if it takes 4 of 10, the next turn starts at
        // offset 4.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

JsonFile::Reading JsonFile::read() const {
    settleLeftover(path_, &log_);
    Reading reading;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOENT leaves the default state, absent; with other errors a file may exist that could
        // not be opened.
        if (errno != ENOENT) reading = {Reading::State::unreadable, {}, std::strerror(errno)};
        return reading;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reading = {Reading::State::unreadable, {}, std::strerror(errno)};
            ::close(fd);
            return reading;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // An empty file fails to parse as well, so it counts as notJson rather than absent.
    reading.document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    reading.state = reading.document.is_discarded() ? Reading::State::notJson : Reading::State::read;
    return reading;
}

std::optional<nlohmann::json> JsonFile::load() const {
    Reading reading = read();
    switch (reading.state) {
        case Reading::State::absent: return std::nullopt;
        case Reading::State::unreadable:
            log_.line("cannot read " + path_.string() + ": " + reading.error + "; read as empty");
            return std::nullopt;
        case Reading::State::notJson:
            log_.line("damaged file " + path_.string() + ": not valid JSON, read as empty");
            return std::nullopt;
        case Reading::State::read: break;
    }
    return std::move(reading.document);
}

std::optional<std::filesystem::path> JsonFile::keepAside(int64_t wallSeconds) const {
    const std::filesystem::path copy = asideCopyPath(path_, "damaged", wallSeconds);
    if (::rename(path_.c_str(), copy.c_str()) != 0) {
        log_.line("cannot keep " + path_.string() + " aside as " + copy.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    syncDirectory(path_.parent_path());
    return copy;
}

bool JsonFile::save(const nlohmann::json& document) const {
    const std::filesystem::path temp = path_.string() + ".tmp";
    const std::string text = document.dump(2) + "\n";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log_.line("cannot write " + temp.string() + ": " + std::strerror(errno));
        return false;
    }
    // Without the sync before the rename, a power loss could leave the file's name on data that
    // never reached the disk.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    // A close failure counts only when nothing failed earlier, so the first error is the one
    // logged.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        log_.line("cannot write " + path_.string() + ": " + std::strerror(error));
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(path_.parent_path());
    return true;
}

bool JsonFile::remove() const {
    std::error_code error;
    std::filesystem::remove(path_, error);
    // A file that is already absent sets no error, so removing it counts as success.
    if (error) log_.line("cannot remove " + path_.string() + ": " + error.message());
    return !error;
}

}  // namespace platform
