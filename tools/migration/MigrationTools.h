#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orvelle {

// orvelle-sibling: a second program home playing the sibling that sends its nights (the
// sender side of the migration). Prints one JSON line a command. Returns the exit status: 0,
// 1 when the command failed (said on err), 2 for a bad command line.
int runSiblingTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// orvelle-migrate: the receiving side of the migration without its screen, in a program
// home. Same output and exit statuses.
int runMigrateTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace orvelle
