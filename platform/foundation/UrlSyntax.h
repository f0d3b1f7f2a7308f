#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The scheme of text that is a well-formed absolute URL, in lower case: a scheme of ASCII
// letters, digits, "+", "-" and "." beginning with a letter, a ":", and then only the
// characters a URL may hold (letters, digits, "-._~:/?#[]@!$&'()*+,;=" and "%" with two
// hex digits). Anything else (spaces, control characters, bytes beyond ASCII, a bad
// escape, no scheme) answers nothing.
std::optional<std::string> urlScheme(std::string_view text);

// The "file:" URL of an absolute path ("file:///a/b%20c.png"): every byte but letters,
// digits, "-._~/" is escaped.
std::string fileUrl(const std::filesystem::path& path);

} // namespace foundation
