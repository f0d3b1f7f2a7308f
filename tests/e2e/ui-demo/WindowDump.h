/*
 * Turns the bytes of a dump into pixel colours. read() copies the whole file, takes the sizes from
 * its header and works out where the pixels begin; pixel() then indexes that copy. pixel() checks
 * nothing itself, so call it after a read() that returned true, with x and y inside the image.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace e2e {

// An X window dump ("xwd -root"): a header of 25 big-endian 32-bit fields, the window name,
// the colour map, then the pixels.
struct WindowDump {
    int width = 0, height = 0, bytesPerLine = 0, bitsPerPixel = 0;
    bool littleEndian = true;
    std::vector<std::uint8_t> bytes;
    std::size_t pixelsAt = 0;

    bool read(const std::vector<std::uint8_t>& file) {
        // 25 fields of 4 bytes: below 100 bytes, field() would read past the end.
        if (file.size() < 100)
            return false;
        auto field = [&](int index) {
            std::size_t at = std::size_t(index) * 4;
            return (std::uint32_t(file[at]) << 24) | (std::uint32_t(file[at + 1]) << 16) |
                   (std::uint32_t(file[at + 2]) << 8) | std::uint32_t(file[at + 3]);
        };
        std::uint32_t headerSize = field(0), colours = field(19);
        width = int(field(4));
        height = int(field(5));
        littleEndian = field(7) == 0;
        bitsPerPixel = int(field(11));
        bytesPerLine = int(field(12));
        // A colour map entry takes 12 bytes: a 100-byte header and 256 colours put the pixels at
        // 3172.
        pixelsAt = headerSize + std::size_t(colours) * 12;
        bytes = file;
        return bitsPerPixel == 32 &&
               pixelsAt + std::size_t(bytesPerLine) * std::size_t(height) <= file.size();
    }

    // Red, green and blue, 0-255.
    std::array<int, 3> pixel(int x, int y) const {
        const std::uint8_t* at = bytes.data() + pixelsAt + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
        std::uint32_t value = littleEndian
                                  ? (at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t(at[3]) << 24))
                                  : ((std::uint32_t(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3]);
        return {int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff)};
    }
};

} // namespace e2e
