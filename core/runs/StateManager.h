#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvelle {

// Named flags and counters kept directly in the user defaults (not in the settings store):
// whether a sound pack has been seen in the shop, whether the main screen has a popup to
// show, how often a screen was opened. Main thread.
class StateManager {
public:
    // Stores the flag and writes the defaults to disk.
    static void setState(bool flag, std::string_view key);
    // The flag; false when absent or not a number.
    static bool stateForKey(std::string_view key);
    // Stores false when the key is absent.
    static void tryToCreateDefaultStateForKey(std::string_view key);

    // A counter: read, increased by one, set to 0 (each change written to disk).
    static std::int64_t screenLaunchCountForKey(std::string_view key);
    static void increaseScreenLaunchCountForKey(std::string_view key);
    static void resetScreenLaunchCountForKey(std::string_view key);

    // The flag "<product id>_productIsSeen"; a product never asked about is stored as not seen.
    static bool productIsSeen(std::string_view productId);
    static void setProductSeen(std::string_view productId);

private:
    static std::string productSeenKey(std::string_view productId);
};

} // namespace orvelle
