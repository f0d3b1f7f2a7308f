#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace foundation {

// A universally unique identifier.
class Uuid {
public:
    // A new random (version 4) identifier from the system's random source.
    static Uuid random();

    explicit Uuid(const std::array<std::uint8_t, 16>& bytes) : m_bytes(bytes) {}

    const std::array<std::uint8_t, 16>& bytes() const { return m_bytes; }
    // The usual text form in upper case: "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
    std::string string() const;

    bool operator==(const Uuid&) const = default;

private:
    std::array<std::uint8_t, 16> m_bytes;
};

} // namespace foundation
