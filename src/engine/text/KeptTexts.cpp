/*
 * Turns a KeptTexts into one flat run of bytes on disk and back. Writer puts down counts, strings
 * and numbers without separators, so the two functions must go through the tables in the same
 * order, field for field, and a change to one needs the same change in the other. Reader checks
 * bounds as it goes and remembers a failure, which lets the loading code read on and decide at the
 * end.
 */
#include "engine/text/KeptTexts.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>

namespace engine {

namespace {

// Raised to a new number whenever what is kept, or how a line is drawn, changes.
constexpr char kFormat[] = "pushups kept texts 2\n";

// Numbers go out as their bytes in memory, in the machine's own byte order, and a string follows
// its length: "ab" takes 4 + 2 = 6 bytes.
class Writer {
public:
    void number(uint32_t n) { raw(&n, sizeof n); }
    void real(float f) { raw(&f, sizeof f); }
    void text(const std::string& s) {
        number(uint32_t(s.size()));
        out_.append(s);
    }
    void raw(const void* bytes, size_t n) { out_.append(static_cast<const char*>(bytes), n); }
    const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

// Reads what Writer wrote; any read past the end leaves `failed` set and gives zeros.
class Reader {
public:
    Reader(const std::string& in, size_t from) : in_(in), at_(from) {}
    bool failed() const { return failed_; }
    bool atEnd() const { return at_ == in_.size(); }
    uint32_t number() {
        uint32_t n = 0;
        raw(&n, sizeof n);
        return n;
    }
    float real() {
        float f = 0;
        raw(&f, sizeof f);
        return f;
    }
    std::string text() {
        const uint32_t n = number();
        if (!fits(n)) return {};
        std::string s = in_.substr(at_, n);
        at_ += n;
        return s;
    }
    void raw(void* bytes, size_t n) {
        if (!fits(n)) return;
        std::memcpy(bytes, in_.data() + at_, n);
        at_ += n;
    }
    // Whether `n` more bytes are there; a count that cannot be is a failure, not a huge allocation.
    bool fits(size_t n) {
        // at_ never passes the size, so this subtraction cannot wrap, where at_ + n could. With 10
        // bytes and at_ at 8, asking for 3 fails; the flag then stays set, so later, smaller reads
        // give zeros too.
        if (n > in_.size() - at_) failed_ = true;
        return !failed_;
    }

private:
    // A reference, so the string must outlive the reader.
    const std::string& in_;
    size_t at_;
    bool failed_ = false;
};

}  // namespace

std::optional<KeptTexts> readKeptTexts(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so tellg gives the file's size; its -1 on failure becomes
    // an empty buffer.
    std::string bytes(size_t(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return std::nullopt;
    if (bytes.compare(0, sizeof kFormat - 1, kFormat) != 0) return std::nullopt;
    Reader r(bytes, sizeof kFormat - 1);
    KeptTexts kept;
    // A damaged count may be huge, but the loop ends at the first entry that runs past the bytes.
    for (uint32_t n = r.number(); n > 0 && !r.failed(); --n) {
        std::string font = r.text();
        kept.fontStamps[std::move(font)] = r.text();
    }
    for (uint32_t n = r.number(); n > 0 && !r.failed(); --n) {
        std::string key = r.text();
        const float w = r.real(), h = r.real();
        kept.sizes[std::move(key)] = Vec2{w, h};
    }
    for (auto* numbers : {&kept.lineHeights, &kept.advances})
        for (uint32_t n = r.number(); n > 0 && !r.failed(); --n) {
            std::string key = r.text();
            (*numbers)[std::move(key)] = int(r.number());
        }
    for (uint32_t n = r.number(); n > 0 && !r.failed(); --n) {
        std::string key = r.text();
        Letters l;
        l.w = int(r.number());
        l.h = int(r.number());
        const size_t area = size_t(l.w) * size_t(l.h);
        // Checked before resizing, so a damaged width or height cannot claim more memory than the
        // bytes left.
        if (!r.fits(area)) break;
        l.alpha.resize(area);
        r.raw(l.alpha.data(), area);
        kept.letters[std::move(key)] = std::move(l);
    }
    // Bytes left over count as damage too: a file is taken whole or not at all.
    if (r.failed() || !r.atEnd()) return std::nullopt;
    return kept;
}

bool writeKeptTexts(const std::string& file, const KeptTexts& texts) {
    Writer w;
    w.raw(kFormat, sizeof kFormat - 1);
    w.number(uint32_t(texts.fontStamps.size()));
    for (const auto& [font, stamp] : texts.fontStamps) {
        w.text(font);
        w.text(stamp);
    }
    w.number(uint32_t(texts.sizes.size()));
    for (const auto& [key, size] : texts.sizes) {
        w.text(key);
        w.real(size.x);
        w.real(size.y);
    }
    for (const auto* numbers : {&texts.lineHeights, &texts.advances}) {
        w.number(uint32_t(numbers->size()));
        for (const auto& [key, number] : *numbers) {
            w.text(key);
            w.number(uint32_t(number));
        }
    }
    w.number(uint32_t(texts.letters.size()));
    for (const auto& [key, l] : texts.letters) {
        w.text(key);
        w.number(uint32_t(l.w));
        w.number(uint32_t(l.h));
        w.raw(l.alpha.data(), l.alpha.size());
    }
    const std::string part = file + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(w.bytes().data(), std::streamsize(w.bytes().size()));
        // Closing flushes, so a full disk shows in the stream's state before the rename replaces
        // the last good file.
        out.close();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    return !ec;
}

}  // namespace engine
