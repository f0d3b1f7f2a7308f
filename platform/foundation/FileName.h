#pragma once

#include <string_view>

namespace foundation {

// Whether a name from outside (a file, a server) names a file directly inside a folder when
// joined to it: not empty, not "." or "..", and without "/", a backslash (a folder separator to
// archives and to other systems) or NUL.
inline bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace foundation
