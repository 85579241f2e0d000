/*
 * Reads one flat JSON object of strings in a single pass, without building a tree. The reading
 * function checks the braces, colons and commas and asks a scanner for each string; the scanner
 * keeps one position that only moves forward, and gives back text with its escapes resolved and
 * its UTF-8 checked. A refusal at any point ends the whole read with no result, so nothing ever
 * needs to be wound back.
 */
#include "app/utils/stringObject.h"

#include <cstdint>

namespace app {

namespace {

class Scanner {
public:
    // Holds a view only: the text must outlive the scanner.
    explicit Scanner(std::string_view in) : in_(in) {}

    bool atEnd() const { return at_ == in_.size(); }
    void skipBlanks() {
        while (at_ < in_.size() && (in_[at_] == ' ' || in_[at_] == '\t' || in_[at_] == '\n' || in_[at_] == '\r')) ++at_;
    }
    // Moves on only when the character matches, so callers can test for one without losing their
    // place.
    bool take(char c) {
        if (at_ == in_.size() || in_[at_] != c) return false;
        ++at_;
        return true;
    }
    // A string in quotes, its escapes resolved; none for anything else.
    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (at_ < in_.size()) {
            // Plain ASCII is copied a run at a time; the run stops at a quote, a backslash, a
            // control character below 0x20 or a byte from 0x80 up.
            const size_t plain = at_;
            while (at_ < in_.size() && isPlain(uint8_t(in_[at_]))) ++at_;
            out.append(in_.substr(plain, at_ - plain));
            if (at_ == in_.size()) return std::nullopt;
            const uint8_t c = uint8_t(in_[at_]);
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c == '\\') {
                if (!escape(out)) return std::nullopt;
            } else if (c >= 0x80) {
                if (!multiByte(out)) return std::nullopt;
            } else {
                return std::nullopt;  // a control character must be escaped
            }
        }
        return std::nullopt;
    }

private:
    static bool isPlain(uint8_t c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

    // Called with the position on the backslash; on success it is left after the whole escape,
    // both halves of a surrogate pair included.
    bool escape(std::string& out) {
        ++at_;
        if (at_ == in_.size()) return false;
        const char c = in_[at_++];
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        std::optional<uint32_t> code = hex4();
        if (!code || (*code >= 0xDC00 && *code <= 0xDFFF)) return false;
        if (*code >= 0xD800 && *code <= 0xDBFF) {
            // The first half of a pair: the second must follow at once.
            if (!take('\\') || !take('u')) return false;
            const std::optional<uint32_t> low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
            // 0x1F600.
            code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
        }
        appendUtf8(*code, out);
        return true;
    }

    std::optional<uint32_t> hex4() {
        // The position never passes the end, so the subtraction cannot wrap.
        if (in_.size() - at_ < 4) return std::nullopt;
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = in_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9') code |= uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f') code |= uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') code |= uint32_t(h - 'A' + 10);
            else return std::nullopt;
        }
        return code;
    }

    // Splits the code into six-bit groups behind a lead byte that tells the length: 0x20AC becomes
    // E2 82 AC.
    static void appendUtf8(uint32_t code, std::string& out) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // One well-formed UTF-8 character (no overlong form, no surrogate, nothing past U+10FFFF).
    bool multiByte(std::string& out) {
        const uint8_t lead = uint8_t(in_[at_]);
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
        // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 followed by 80 to 9F would be overlong, and ED followed by A0 or more a
            // surrogate. In the same way F0 needs at least 90 to reach U+10000, and F4 stops at
            // 8F, where Unicode ends.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (in_.size() - at_ < length) return false;
        for (size_t i = 1; i < length; ++i) {
            const uint8_t c = uint8_t(in_[at_ + i]);
            if (i == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return false;
        }
        out.append(in_.substr(at_, length));
        at_ += length;
        return true;
    }

    std::string_view in_;
    size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> readStringObject(std::string_view json) {
    Scanner s(json);
    std::vector<std::pair<std::string, std::string>> texts;
    s.skipBlanks();
    if (!s.take('{')) return std::nullopt;
    s.skipBlanks();
    // An empty object yields an empty list, which is not the same as no result.
    if (!s.take('}')) {
        // After a comma another pair must follow, so a trailing comma is refused at the missing
        // key. A repeated key is kept as a further pair.
        do {
            s.skipBlanks();
            std::optional<std::string> key = s.string();
            s.skipBlanks();
            if (!key || !s.take(':')) return std::nullopt;
            s.skipBlanks();
            std::optional<std::string> text = s.string();
            if (!text) return std::nullopt;
            texts.emplace_back(std::move(*key), std::move(*text));
            s.skipBlanks();
        } while (s.take(','));
        if (!s.take('}')) return std::nullopt;
    }
    s.skipBlanks();
    // Anything but blanks after the closing brace makes the whole text refused.
    if (!s.atEnd()) return std::nullopt;
    return texts;
}

}  // namespace app
