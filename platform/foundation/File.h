#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace foundation {

// Whole-file reads and atomic whole-file writes, the way stored files are kept: a reader
// never gets a half-written file, even when the program or the machine stops mid-write.
class File {
public:
    // The whole content of a regular file; fails when it holds more than maximumSize bytes.
    static Result<Data> read(const std::filesystem::path& path, std::size_t maximumSize);

    // Replaces path with bytes: writes a temporary file in the same folder, flushes it to
    // disk and renames it over path. The new file gets the permission bits mode (0600 for
    // the user's personal data). On failure path is left as it was. Temporary files of path
    // that a write stopped midway left behind (".name.XXXXXX", no longer locked by their
    // writer) are removed first.
    static Result<void> writeAtomically(const std::filesystem::path& path,
                                        std::span<const std::uint8_t> bytes, unsigned mode);

    // The first count bytes of a file (fewer when it is shorter), for reading a header.
    static Result<Data> readStart(const std::filesystem::path& path, std::size_t count);

    // Writes all of bytes to an open descriptor, going on after interrupted and partial
    // writes; false (with errno set, ENOSPC when the file took nothing) when it could not.
    static bool writeAll(int descriptor, std::span<const std::uint8_t> bytes);
};

} // namespace foundation
