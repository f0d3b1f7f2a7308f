/*
 * Checks that the interface exists, then walks the system's address list for its packet-level
 * entry and copies the six bytes out before the list is freed.
 */
#include "platform/device/HardwareAddress.h"

#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <string>

namespace device {

HardwareAddress::Lookup HardwareAddress::ofInterface(std::string_view name) {
    Lookup lookup;
    const std::string interfaceName(name);
    if (interfaceName.empty() || if_nametoindex(interfaceName.c_str()) == 0) {
        lookup.failure = Failure::NoSuchInterface;
        return lookup;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        lookup.failure = Failure::ListUnreadable;
        return lookup;
    }
    // Set ahead of the search and left so even when an address is found; callers must test address
    // first.
    lookup.failure = Failure::NoLinkAddress;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface has one entry per address, and ifa_addr may be null.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || interfaceName != entry->ifa_name)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        // Skips other lengths, such as InfiniBand's 20 bytes.
        if (link->sll_halen != 6)
            continue;
        std::array<std::uint8_t, 6> address{};
        std::memcpy(address.data(), link->sll_addr, address.size());
        lookup.address = address;
        break;
    }
    freeifaddrs(list);
    return lookup;
}

} // namespace device
