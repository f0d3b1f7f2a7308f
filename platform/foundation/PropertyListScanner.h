#pragma once

#include "platform/foundation/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace foundation {

// Checks the structure of a property list before libplist parses it. libplist copies an
// object once for every reference to it and recurses once per level of nesting, so a small
// hostile file could make it allocate without bound or overflow the stack; these scans
// refuse such input first. Used only by PropertyList.
class PropertyListScanner {
public:
    struct Limits {
        std::size_t maximumDepth;
        std::size_t maximumNodes;
        std::size_t maximumBytes;
    };

    // Walks a binary property list's offset table and object references: every offset and
    // length inside the file, every reference in range, no cycle, and the tree that shared
    // references expand to within the limits.
    static Result<void> checkBinary(std::span<const std::uint8_t> bytes, const Limits& limits);

    // Counts element nesting and elements of an XML property list.
    static Result<void> checkXml(std::span<const std::uint8_t> bytes, const Limits& limits);
};

} // namespace foundation
