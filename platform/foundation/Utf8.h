#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Appends the UTF-8 bytes of one character; a surrogate or a number past U+10FFFF, which
// name no character, is written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// One character decoded from the start of a text.
struct Utf8Character {
    char32_t codePoint;
    std::size_t length; // bytes it takes
};

// The character that starts text, or nullopt when text does not start with a well-formed
// UTF-8 sequence (overlong forms, surrogates and numbers past U+10FFFF are not well-formed).
std::optional<Utf8Character> decodeUtf8(std::string_view text);

bool isValidUtf8(std::string_view text);

// The text with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string replacingInvalidUtf8(std::string_view text);

} // namespace foundation
