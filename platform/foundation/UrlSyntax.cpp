/*
 * Checks whether a text is a well-formed absolute URL and builds file URLs from paths. Both work
 * byte by byte with fixed ASCII ranges and keep no state, so the locale does not decide which
 * bytes pass.
 */
#include "platform/foundation/UrlSyntax.h"

#include <cctype>

namespace foundation {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUrlCharacter(char c) {
    constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=";
    return isAsciiLetter(c) || isAsciiDigit(c) || others.find(c) != std::string_view::npos;
}

} // namespace

std::optional<std::string> urlScheme(std::string_view text) {
    auto colon = text.find(':');
    // The npos test comes before text[0] is read, which keeps empty text from being indexed.
    if (colon == 0 || colon == std::string_view::npos || !isAsciiLetter(text[0]))
        return std::nullopt;
    std::string scheme;
    for (char c : text.substr(0, colon)) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
        scheme.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    for (std::size_t index = colon + 1; index < text.size(); ++index) {
        char c = text[index];
        if (c == '%') {
            if (index + 2 >= text.size() || !isHexDigit(text[index + 1]) || !isHexDigit(text[index + 2]))
                return std::nullopt;
            index += 2;
        } else if (!isUrlCharacter(c)) {
            return std::nullopt;
        }
    }
    return scheme;
}

std::string fileUrl(const std::filesystem::path& path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7F: 0xC3 becomes "%C3".
    for (unsigned char c : path.string()) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += digits[c >> 4];
            url += digits[c & 15];
        }
    }
    return url;
}

} // namespace foundation
