#pragma once

#include <ostream>
#include <span>
#include <string>

namespace orvelle {

inline constexpr const char* shareUsage =
    "share --home DIR --night FOLDERNAME --via facebook|twitter|mail [--scale 1|2] [--server URL] "
    "[--salt TEXT] [--network on|off] [--mail xdg-email|eml:DIR|none]";

// orvelle-history share ...: the statistics screen, headless on the home, shares one night
// through the given button (the Facebook and Twitter posts are the stand-ins, which record the
// post and send nothing); prints one JSON object with the picture's path, the link, the
// message, whether it was posted, the alerts shown and the mail composed. Returns the exit
// status (0 shared, 1 failed, 2 misused).
int runShareCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace orvelle
