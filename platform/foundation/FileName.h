#pragma once

#include <string_view>

namespace foundation {

// Whether a name from outside (a file, a server) names a file directly inside a folder when
// joined to it: not empty, not "." or "..", and without "/" or NUL.
inline bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace foundation
