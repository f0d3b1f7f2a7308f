#pragma once

#include "tools/night/NightRecording.h"

#include <functional>
#include <ostream>

namespace orvelle {

// Progress of a long recording: a line an hour of the night on err, when err is the
// terminal's standard error; nothing otherwise.
std::function<void(double seconds)> recordProgress(std::ostream& err);

// Prints the result as one JSON object on out; a settings store that could not be saved is
// reported on err and makes the status 1.
int printNightRecording(const NightRecordingResult& result, std::ostream& out, std::ostream& err);

} // namespace orvelle
