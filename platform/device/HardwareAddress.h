#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace device {

// The link-level (hardware) address of a network interface, read from the system's list
// of interfaces. Safe from any thread.
class HardwareAddress {
public:
    enum class Failure {
        NoSuchInterface, // the system knows no interface of that name
        ListUnreadable,  // the list of interfaces could not be read
        NoLinkAddress,   // the interface has no 6-byte link-level address
    };
    struct Lookup {
        std::optional<std::array<std::uint8_t, 6>> address;
        Failure failure = Failure::NoSuchInterface; // when there is no address
    };

    static Lookup ofInterface(std::string_view name);
};

} // namespace device
