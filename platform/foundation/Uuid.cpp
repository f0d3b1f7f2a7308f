/*
 * Fills 16 bytes from the kernel, stamps the version and variant bits over them, and prints them
 * as grouped hexadecimal.
 */
#include "platform/foundation/Uuid.h"

#include "platform/foundation/Digest.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace foundation {

Uuid Uuid::random() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from what is already filled.
        ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Without the kernel's random source no identifier can be trusted to be unique.
            std::perror("getrandom for a UUID");
            std::abort();
        }
        filled += std::size_t(got);
    }
    // A byte of 0xAB becomes 0x4B, so the third group of the text starts with 4.
    bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40); // version 4
    // 0xFF becomes 0xBF; the fourth group therefore starts with 8, 9, A or B.
    bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80); // the RFC 4122 variant
    return Uuid(bytes);
}

std::string Uuid::string() const {
    std::span<const std::uint8_t> bytes(m_bytes);
    return Digest::hexUpper(bytes.subspan(0, 4)) + "-" + Digest::hexUpper(bytes.subspan(4, 2)) + "-" +
           Digest::hexUpper(bytes.subspan(6, 2)) + "-" + Digest::hexUpper(bytes.subspan(8, 2)) + "-" +
           Digest::hexUpper(bytes.subspan(10, 6));
}

} // namespace foundation
