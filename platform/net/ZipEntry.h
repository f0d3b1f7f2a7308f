#pragma once

#include <cstdint>
#include <string>

namespace net {

// One member of a ZIP archive, as its central directory describes it.
struct ZipEntry {
    std::string name; // as stored: bytes, "/" or "\" between folders
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;      // uncompressed, as declared (the reader never trusts it)
    bool isDirectory = false;    // the name ends in a separator
    bool isSymbolicLink = false; // a link made on a Unix system; never extracted
    bool isEncrypted = false;    // never read
};

} // namespace net
