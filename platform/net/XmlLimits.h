#pragma once

#include <cstddef>

namespace net {

// Bounds on a document given to the XML readers. A document outside them is refused with an
// Error before or while it is read, so that a hostile reply cannot exhaust memory or stack.
struct XmlLimits {
    std::size_t maxSize = 32 * 1024 * 1024; // bytes of the whole document
    int maxDepth = 128;                     // nesting of elements; libxml2 stops at 256 itself
};

} // namespace net
