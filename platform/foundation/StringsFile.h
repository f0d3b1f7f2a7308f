#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace foundation {

// Reads strings tables (".strings" files): the old-style property-list text of
// `"key" = "value";` pairs. Keys and values are quoted ("..." or '...') or unquoted runs of
// letters, digits and _-.$:/; a pair may be `"key";`, which maps the key to itself; the
// pairs may stand inside one pair of braces. Comments are /* ... */ and // to the end of
// the line. Quoted text knows the escapes \n \t \r \" \\ \' \a \b \f \v, octal \ooo (the
// character with that code), \Uxxxx and \uxxxx (1 to 4 hex digits; surrogate pairs join);
// any other escaped character stands for itself. The bytes are UTF-8, with or without a
// byte-order mark, or UTF-16 (little or big endian) with one.
class StringsFile {
public:
    // The pairs in the order their keys first appear; a key given twice keeps its first
    // place and its last value. Malformed text gives an Error naming the line.
    static Result<Dictionary> parse(std::span<const std::uint8_t> bytes);
    // The largest table read: far beyond any program's texts.
    static constexpr std::size_t maximumFileSize = 16u << 20;
    // Reads (at most maximumFileSize bytes) and parses the file at path; the error names
    // the file.
    static Result<Dictionary> read(const std::filesystem::path& path);
};

} // namespace foundation
