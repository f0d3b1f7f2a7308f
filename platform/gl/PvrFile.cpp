/*
 * Reads the fixed header of a PVR texture file and works out where each mipmap level lies in it.
 * parse copies the header fields and the file's size, so a PvrFile keeps no reference to the
 * bytes. levels checks those fields against the size and returns offsets, which the caller applies
 * to the same bytes.
 */
#include "platform/gl/PvrFile.h"

#include <fmt/format.h>

#include <algorithm>

namespace gl {

namespace {

// Needs four bytes from offset on. Joining single bytes makes the host's byte order and alignment
// irrelevant: 34 00 00 00 gives 52.
std::uint32_t readLittleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

} // namespace

foundation::Result<PvrFile> PvrFile::parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < headerLength)
        return foundation::Error(
            fmt::format("{} bytes, shorter than the {}-byte header", bytes.size(), headerLength));
    PvrFile file;
    file.m_height = readLittleEndian32(bytes, 4);
    file.m_width = readLittleEndian32(bytes, 8);
    // The higher bits are dropped, as they would keep the switch in format() from matching.
    file.m_pixelType = readLittleEndian32(bytes, 16) & 0xff;
    file.m_dataLength = readLittleEndian32(bytes, 20);
    file.m_alphaMask = readLittleEndian32(bytes, 40);
    file.m_identifier = readLittleEndian32(bytes, 44);
    file.m_fileSize = bytes.size();
    return file;
}

std::optional<PvrFile::Format> PvrFile::format() const {
    switch (m_pixelType) {
    case 24:
        return Format::Pvrtc2;
    case 25:
        return Format::Pvrtc4;
    default:
        return std::nullopt;
    }
}

foundation::Result<std::vector<PvrFile::Level>> PvrFile::levels() const {
    // The subtraction cannot wrap, because parse refuses files shorter than the header.
    if (m_dataLength > m_fileSize - headerLength)
        return foundation::Error(
            fmt::format("data of {} bytes in a file of {} bytes", m_dataLength, m_fileSize));
    const std::uint64_t blockWidth = format() == Format::Pvrtc2 ? 8 : 4;
    std::vector<Level> levels;
    std::uint64_t width = m_width, height = m_height, used = 0;
    while (used < m_dataLength) {
        // A block takes 8 bytes and covers 4 rows, with at least 2 x 2 blocks counted: at 4 bits a
        // 16 x 16 level takes 4 * 4 * 8 = 128 bytes and a 1 x 1 level 32. No level is empty, so
        // the loop ends.
        const std::uint64_t size =
            std::max<std::uint64_t>(2, width / blockWidth) * std::max<std::uint64_t>(2, height / 4) * 8;
        if (size > m_dataLength - used)
            return foundation::Error(fmt::format("level {} of {} bytes runs past the data ({} bytes left)",
                                                 levels.size(), size, m_dataLength - used));
        levels.push_back({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                          static_cast<std::size_t>(headerLength + used), static_cast<std::size_t>(size)});
        used += size;
        width = std::max<std::uint64_t>(1, width / 2);
        height = std::max<std::uint64_t>(1, height / 2);
    }
    return levels;
}

} // namespace gl
