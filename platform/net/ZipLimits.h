#pragma once

#include <cstddef>
#include <cstdint>

namespace net {

// Bounds on what a ZipArchive reads, against archives that would fill the disk or memory
// (a small archive that inflates to terabytes, or one with millions of members).
struct ZipLimits {
    std::uint64_t maxEntrySize = std::uint64_t(1) << 30; // bytes of one member, uncompressed
    std::uint64_t maxTotalSize = std::uint64_t(4) << 30; // bytes of all members, uncompressed
    std::size_t maxEntries = 100000;
};

} // namespace net
