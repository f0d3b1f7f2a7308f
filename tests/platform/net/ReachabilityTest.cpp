/*
 * Checks how a usable default route is recognised in the text of the IPv4 and IPv6 route tables,
 * and which source decides whether the network counts as reachable. The first test passes table
 * text straight in, so its result does not depend on the machine's own routes. The second works on
 * process-wide state: a forced answer outranks the environment variable, and it has to be cleared
 * again or it would carry over into whatever runs next.
 */
#include "platform/net/Reachability.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using net::Reachability;

namespace {

// Column titles open the IPv4 table and must not be taken for a route; the IPv6 rows have no such
// line.
const char* ipv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Destination zero with prefix length 00 makes a row a default route; the cases append next hop,
// counters, flags and interface.
const char* ipv6Prefix = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 ";

} // namespace

TEST(Reachability, NeedsAUsableDefaultRoute) {
    struct Case {
        const char* what;
        std::string ipv4;
        std::string ipv6;
        bool reachable;
    };
    // Flags decide between the IPv4 default rows: 0003 and 0001 are usable, 0002 (down) and 0201
    // (reject) are not. A zero gateway alone does not rule a route out, as the ppp0 row shows.
    const Case cases[] = {
        {"IPv4 default through a gateway",
         std::string(ipv4Header) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n" +
             "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         "", true},
        {"point-to-point default without a gateway",
         std::string(ipv4Header) + "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "", true},
        {"only the local network",
         std::string(ipv4Header) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", "", false},
        {"default route that is down",
         std::string(ipv4Header) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", "", false},
        {"reject default route",
         std::string(ipv4Header) + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", "", false},
        {"IPv6 default only", ipv4Header,
         std::string(ipv6Prefix) +
             "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n",
         true},
        {"IPv6 unreachable default on loopback", ipv4Header,
         std::string(ipv6Prefix) +
             "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n",
         false},
        {"IPv6 route to one network", "",
         "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 "
         "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n",
         false},
        {"no tables", "", "", false},
        {"garbage", "not a route table\n\t\t\n", "x y z\n", false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(Reachability::hasDefaultRoute(entry.ipv4, entry.ipv6), entry.reachable) << entry.what;
}

TEST(Reachability, CanBeForcedOrSetByTheEnvironment) {
    {
        testing_support::ScopedEnvironment environment;
        environment.set("ORVELLE_NETWORK", "off");
        EXPECT_FALSE(Reachability::isReachable());
        Reachability::force(true);
        EXPECT_TRUE(Reachability::isReachable());
        // Clearing the override brings the environment's answer back, so forcing must not replace
        // it for good.
        Reachability::force(std::nullopt);
        EXPECT_FALSE(Reachability::isReachable());
    }
    {
        testing_support::ScopedEnvironment environment;
        // An "off" remembered from the block above would make this block fail.
        environment.set("ORVELLE_NETWORK", "on");
        EXPECT_TRUE(Reachability::isReachable());
        Reachability::force(false);
        EXPECT_FALSE(Reachability::isReachable());
        Reachability::force(std::nullopt);
    }
}
