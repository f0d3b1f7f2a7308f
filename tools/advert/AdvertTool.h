#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orvelle {

// orvelle-advert: runs the advert service headless in a sandbox home, one command after the
// other in one process, each printing one JSON line on out. Returns the exit status: 0, 1
// when the service cannot run, 2 for a bad command line (said on err).
int runAdvertTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace orvelle
