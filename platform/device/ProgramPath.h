#pragma once

#include <string>
#include <string_view>

namespace device {

// The path of the program name from $PATH (or the usual folders when it is unset), or "" when
// no executable of that name is found. Called before forking, so that the child makes only
// async-signal-safe calls.
std::string findProgram(std::string_view name);

} // namespace device
