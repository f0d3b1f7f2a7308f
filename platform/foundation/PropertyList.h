#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace foundation {

// Property lists in the binary ("bplist00") and XML forms, read into and written from
// Values. Dates are absolute time, to the microsecond in binary and to the second in XML,
// from 1933 to 2069 (what libplist can hold). An integer above the signed 64-bit range
// reads as a real. A UID (as keyed archives use) reads as the dictionary {"CF$UID": n},
// and such a one-key dictionary is written back as a UID. Objects and null cannot be
// stored in a property list, nor strings that are not UTF-8 or hold a NUL character.
// Input is never trusted: nesting deeper than maximumDepth, more than maximumNodes values
// or maximumBytes of strings and data (after shared references are expanded), reference
// cycles and out-of-range offsets are refused with an Error. Safe from any thread.
class PropertyList {
public:
    enum class Format { Binary, Xml };

    static constexpr std::size_t maximumInputSize = 64 * 1024 * 1024;
    static constexpr std::size_t maximumDepth = 256;
    static constexpr std::size_t maximumNodes = 1'000'000;
    static constexpr std::size_t maximumBytes = 128 * 1024 * 1024;

    // Reads a binary property list (detected by its "bplist00" header) or an XML one.
    static Result<Value> read(std::span<const std::uint8_t> bytes);
    static Result<Value> readFile(const std::filesystem::path& path);

    // Whether bytes start like a binary property list.
    static bool isBinary(std::span<const std::uint8_t> bytes);

    static Result<Data> write(const Value& value, Format format);
    // Writes atomically (see File::writeAtomically); mode is the file's permission bits.
    static Result<void> writeFile(const Value& value, const std::filesystem::path& path, Format format,
                                  unsigned mode = 0644);
};

} // namespace foundation
