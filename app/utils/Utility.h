#pragma once

#include <string>
#include <vector>

namespace orvelle {

// What the device is and can reach. Any thread.
class Utility {
public:
    // Whether the network test finds a general internet connection.
    static bool isInternetConnectionReachable();
    // This program is the tablet build.
    static bool isIpad() { return true; }
    // Only a phone's screen of 640 x 960 pixels counts, so never on the tablet build.
    static bool isRetina() { return !isIpad(); }
    static std::string deviceLanguageForContent() { return "en"; }
    static std::vector<std::string> deviceLanguagesForContent() { return {"en"}; }
};

} // namespace orvelle
