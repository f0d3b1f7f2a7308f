/*
 * Converts between code points and UTF-8 bytes. decodeUtf8 holds the rules for what is
 * well-formed, and the validity check and the repair both walk a text by calling it and dropping
 * the bytes it reports, so the two agree on every sequence.
 */
#include "platform/foundation/Utf8.h"

namespace foundation {

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: its top 4 bits, then two groups of 6.
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::optional<Utf8Character> decodeUtf8(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    // A continuation byte (80 to BF) or a lead from F8 up gives length 0 and is refused.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || text.size() < length)
        return std::nullopt;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        // For E2 82 AC, code goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length: the lowest code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, so it is refused as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return Utf8Character{code, length};
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        auto character = decodeUtf8(text);
        if (!character)
            return false;
        text.remove_prefix(character->length);
    }
    return true;
}

std::string replacingInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        if (auto character = decodeUtf8(text)) {
            out.append(text.substr(0, character->length));
            text.remove_prefix(character->length);
        } else {
            appendUtf8(out, 0xFFFD);
            // Moving on by one byte guarantees progress and lets a good character right after a
            // bad byte survive. A text ending in the cut-off sequence E2 82 gets two U+FFFD.
            text.remove_prefix(1);
        }
    }
    return out;
}

} // namespace foundation
