#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace net {

// Writes a new ZIP archive (minizip), every member deflated and stored with the ZIP64
// extension when it needs it. Files are streamed in pieces, never held whole. A member name
// is a relative path with "/" between its parts, without "." or ".." parts. The archive is
// complete only after close(); one destroyed before leaves a damaged file. One thread at a
// time.
class ZipWriter {
public:
    // Creates (replaces) the archive at path.
    static foundation::Result<ZipWriter> create(const std::filesystem::path& path);

    ZipWriter(ZipWriter&& other) noexcept;
    ZipWriter& operator=(ZipWriter&& other) noexcept;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds a member holding the bytes.
    foundation::Result<void> addData(std::string_view name, std::span<const std::uint8_t> bytes);
    // Adds a member holding the regular file's content, read in pieces.
    foundation::Result<void> addFile(std::string_view name, const std::filesystem::path& file);
    // Writes the archive's directory and closes it.
    foundation::Result<void> close();

private:
    ZipWriter(void* zip, std::filesystem::path path) : m_zip(zip), m_path(std::move(path)) {}
    foundation::Result<void> openMember(std::string_view name);
    foundation::Result<void> writePiece(std::span<const std::uint8_t> piece);
    foundation::Result<void> closeMember(std::string_view name);

    void* m_zip = nullptr;
    std::filesystem::path m_path;
};

} // namespace net
