#pragma once

#include "platform/foundation/Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gl {

// A compressed texture file in the legacy PVR layout: a 52-byte little-endian header and the
// image data of every mipmap level, largest first. The header is read field by field and
// nothing in it is trusted: the levels are only handed out when each lies inside the data
// and the data inside the file.
class PvrFile {
public:
    static constexpr std::size_t headerLength = 52;
    static constexpr std::uint32_t identifierValue = 0x21525650; // "PVR!"

    enum class Format { Pvrtc2, Pvrtc4 };

    struct Level {
        std::uint32_t width;
        std::uint32_t height;
        std::size_t offset; // from the start of the file
        std::size_t size;
    };

    // The header of bytes (the whole file); an Error when it is shorter than a header.
    static foundation::Result<PvrFile> parse(std::span<const std::uint8_t> bytes);

    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    std::uint32_t dataLength() const { return m_dataLength; }
    bool hasIdentifier() const { return m_identifier == identifierValue; }
    bool hasAlpha() const { return m_alphaMask != 0; }
    // PVRTC at 2 or 4 bits a pixel; nullopt for any other pixel type.
    std::optional<Format> format() const;

    // The levels of the data, each halving the last (never below 1) until the data length is
    // used up; an Error when the data length passes the end of the file or a level passes
    // the end of the data.
    foundation::Result<std::vector<Level>> levels() const;

private:
    std::uint32_t m_height = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_pixelType = 0;
    std::uint32_t m_dataLength = 0;
    std::uint32_t m_alphaMask = 0;
    std::uint32_t m_identifier = 0;
    std::size_t m_fileSize = 0;
};

} // namespace gl
