#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace foundation {

// The text without the spaces, tabs, carriage returns and line feeds at its two ends.
inline std::string_view trimWhitespace(std::string_view text) {
    constexpr std::string_view whitespace = " \t\r\n";
    std::size_t first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(whitespace) - first + 1);
}

// The text with its ASCII letters in lower case (other bytes as they are).
inline std::string asciiLowercase(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

} // namespace foundation
