/*
 * Tries the folders of PATH from left to right and answers the first candidate that access reports
 * as executable.
 */
#include "platform/device/ProgramPath.h"

#include <cstdlib>
#include <unistd.h>

namespace device {

std::string findProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        auto colon = folders.find(':');
        auto folder = folders.substr(0, colon);
        // The last entry has no colon, so the rest becomes empty and the loop ends after it.
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty())
            continue;
        std::string candidate = std::string(folder) + "/" + std::string(name);
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace device
