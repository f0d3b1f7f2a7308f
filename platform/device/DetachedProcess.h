#pragma once

#include <string>
#include <vector>

namespace device {

// Starts arguments[0] (an absolute path) with the arguments, no shell between, in a process
// of its own session that nobody waits for: a short-lived child starts it and exits at once,
// so nothing is left behind to reap. Standard input is /dev/null. False when it could not be
// started.
bool startDetached(const std::vector<std::string>& arguments);

} // namespace device
