/*
 * Escapes bytes as "%XX" and reverses it. Both encoders share one loop and differ only in the
 * predicate that says which bytes stay; decoding is strict and gives up at the first malformed
 * escape.
 */
#include "platform/foundation/PercentEncoding.h"

#include <string_view>

namespace foundation {

namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

bool staysInQueryText(unsigned char byte) {
    static constexpr std::string_view allowed = "!*'()";
    return isUnreserved(byte) || allowed.find(static_cast<char>(byte)) != std::string_view::npos;
}

template <typename Stays>
std::string escape(std::string_view text, Stays stays) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and byte >> 4 would index
        // before the table; unsigned, it gives 12 and 3, hence "%C3".
        auto byte = static_cast<unsigned char>(c);
        if (stays(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += digits[byte >> 4];
            escaped += digits[byte & 0x0F];
        }
    }
    return escaped;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string PercentEncoding::encodeUnreserved(std::string_view text) {
    return escape(text, isUnreserved);
}

std::string PercentEncoding::encodeForQueryText(std::string_view text) {
    return escape(text, staysInQueryText);
}

std::optional<std::string> PercentEncoding::decode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must lie inside the text: at i = 0, "%4" has size 2 and fails, "%41" has
        // size 3 and passes.
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        // Steps over the digits, so decoded output is not scanned again: "%2541" becomes "%41",
        // not "A".
        i += 2;
    }
    return decoded;
}

} // namespace foundation
