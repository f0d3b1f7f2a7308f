#pragma once

#include "platform/foundation/Result.h"

#include <string>
#include <vector>

namespace device {

// Runs the program at path with the arguments (no shell is involved, so no argument is ever
// read as a command) with its input and output on /dev/null, and waits for it to end, at most
// waitAtMost seconds: a program still running then is left to go on by itself (it is never
// left unreaped) and counts as status 0. Answers its exit status, or an Error when it could
// not be started or was killed by a signal.
foundation::Result<int> runProgram(const std::string& path, const std::vector<std::string>& arguments,
                                   double waitAtMost);

} // namespace device
