#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orvelle {

// orvelle-social: runs one command of the social components in a sandbox home and prints
// its outcome as one JSON line; the exit status (2 for a wrong command line).
int runSocialTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace orvelle
