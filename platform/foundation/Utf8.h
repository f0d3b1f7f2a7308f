#pragma once

#include <string>

namespace foundation {

// Appends the UTF-8 bytes of one character; a surrogate or a number past U+10FFFF, which
// name no character, is written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace foundation
