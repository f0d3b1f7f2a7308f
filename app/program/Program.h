#pragma once

#include <string>
#include <vector>

namespace orvelle {

// The program `orvelle`: reads its options (see ProgramOptions), hands a URL, a push message
// or an advance of the clock to the orvelle that already runs for the home, or else opens
// the window and runs the application's delegate "AppDelegate_iPad" until it ends. Returns
// the exit status: 0, 1 for a refusal or failure (said on standard error), 2 for a bad
// command line.
int runProgram(const std::vector<std::string>& arguments);

} // namespace orvelle
