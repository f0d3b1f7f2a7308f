#pragma once

#include <optional>
#include <string_view>

namespace net {

// Whether the network can be reached, cheaply and without waiting on the network: the system
// must have a default route (IPv4 or IPv6) that is up, not a reject route, through an
// interface other than loopback. A default route says a packet has somewhere to go, not
// that a server answers; requests still report their own failures. Thread-safe.
class Reachability {
public:
    // The answer, in this order: the one forced by force(); else the environment variable
    // ORVELLE_NETWORK ("on" or "off"); else the routes in /proc/net/route and
    // /proc/net/ipv6_route.
    static bool isReachable();

    // Makes isReachable() answer `reachable` from now on (tests, tools); nullopt undoes it.
    static void force(std::optional<bool> reachable);

    // The route test itself, given the contents of /proc/net/route and /proc/net/ipv6_route.
    static bool hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes);
};

} // namespace net
