#pragma once

#include "platform/foundation/Json.h"
#include "tools/night/NightCommand.h"

#include <sstream>
#include <string>
#include <vector>

namespace night_testing {

// What one run of `orvelle-night` gave: its exit status, what it printed on each stream and
// the printed JSON object (null when standard output held none).
struct Outcome {
    int status;
    std::string out;
    std::string err;
    foundation::Value json;
};

inline Outcome run(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    int status = orvelle::runNightCommand(arguments, out, err);
    Outcome outcome{status, out.str(), err.str(), foundation::Value()};
    if (auto parsed = foundation::Json::parse(outcome.out))
        outcome.json = *parsed;
    return outcome;
}

} // namespace night_testing
