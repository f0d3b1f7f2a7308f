/*
 * Decides whether packets have a way off the machine by reading the kernel's routing tables,
 * without sending anything. A forced answer is consulted first, then the environment setting, and
 * the two /proc files are opened only when neither decides. The row parsers work on text passed
 * in, so they run on any table contents. What threads share is held in atomics, so no lock is
 * needed.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/Log.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace net {

namespace {

// Route flags, as in <linux/route.h> and <linux/ipv6_route.h>.
constexpr unsigned long routeUp = 0x0001;
constexpr unsigned long routeReject = 0x0200;

// -1 when nothing is forced, else 0 or 1.
std::atomic<int> forcedAnswer{-1};

// A file that cannot be opened gives an empty string, which the parsers below take as a table
// without routes, so a missing ipv6_route leaves the answer to IPv4.
std::string readFile(const char* path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The whole text must parse: the header's "Destination" stops at its "s", so `*end` is not NUL and
// that row is skipped. Sixteen digits fill 64 bits.
bool parseHex(const std::string& text, unsigned long& value) {
    if (text.empty() || text.size() > 16)
        return false;
    char* end = nullptr;
    value = std::strtoul(text.c_str(), &end, 16);
    return end && *end == '\0';
}

// Flags 0003 pass, since 0x0001 is set and 0x0200 is not; 0201 is up too, but fails as a reject
// route.
bool usableDefault(const std::string& interface, unsigned long flags) {
    return interface != "lo" && (flags & routeUp) && !(flags & routeReject);
}

// IPv4 rows: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT (hex).
bool hasIpv4Default(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, referenceCount, use, metric, mask;
        if (!(fields >> interface >> destination >> gateway >> flags >> referenceCount >> use >> metric >>
              mask))
            continue;
        unsigned long destinationValue = 0, flagsValue = 0, maskValue = 0;
        if (!parseHex(destination, destinationValue) || !parseHex(flags, flagsValue) ||
            !parseHex(mask, maskValue))
            continue; // the header line, or a line we do not understand
        if (destinationValue == 0 && maskValue == 0 && usableDefault(interface, flagsValue))
            return true;
    }
    return false;
}

// IPv6 rows: destination, prefix length, source, prefix length, next hop, metric, reference
// count, use, flags, interface (hex, no header).
bool hasIpv6Default(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefixLength, source, sourceLength, nextHop, metric, referenceCount, use,
            flags, interface;
        if (!(fields >> destination >> prefixLength >> source >> sourceLength >> nextHop >> metric >>
              referenceCount >> use >> flags >> interface))
            continue;
        unsigned long flagsValue = 0;
        if (!parseHex(flags, flagsValue))
            continue;
        // Compared as text, because 32 digits are more than parseHex() takes.
        if (destination == std::string(32, '0') && prefixLength == "00" &&
            usableDefault(interface, flagsValue))
            return true;
    }
    return false;
}

} // namespace

bool Reachability::isReachable() {
    int forced = forcedAnswer.load();
    if (forced >= 0)
        return forced == 1;
    if (const char* setting = std::getenv("ORVELLE_NETWORK")) {
        std::string_view value(setting);
        if (value == "on")
            return true;
        if (value == "off")
            return false;
        static std::atomic<bool> warned{false};
        // exchange() returns the old value, so a single caller logs even when several threads
        // arrive together.
        if (!warned.exchange(true))
            foundation::logf("ORVELLE_NETWORK: expected \"on\" or \"off\", not \"{}\"; looking at the routes",
                             value);
    }
    return hasDefaultRoute(readFile("/proc/net/route"), readFile("/proc/net/ipv6_route"));
}

void Reachability::force(std::optional<bool> reachable) {
    forcedAnswer.store(reachable ? (*reachable ? 1 : 0) : -1);
}

bool Reachability::hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    return hasIpv4Default(ipv4Routes) || hasIpv6Default(ipv6Routes);
}

} // namespace net
