/*
 * Reports on a night recording at the command line: one function makes a progress callback for the
 * terminal, the other prints the result as a line of JSON and turns its errors into an exit
 * status.
 */
#include "tools/night/RecordProgress.h"

#include "platform/foundation/Json.h"

#include <fmt/format.h>
#include <iostream>
#include <unistd.h>

namespace orvelle {

std::function<void(double seconds)> recordProgress(std::ostream& err) {
    if (&err != &std::cerr || !isatty(STDERR_FILENO))
        return {};
    return [&err](double seconds) {
        // Adding 0.5 before the cast rounds to the nearest hour: 5400 seconds give 1.5 + 0.5 = 2.
        err << fmt::format("orvelle-night: {} hours of the night recorded\n", int(seconds / 3600 + 0.5));
    };
}

int printNightRecording(const NightRecordingResult& result, std::ostream& out, std::ostream& err) {
    auto text = foundation::Json::serialize(nightRecordingValue(result));
    if (!text) {
        err << "orvelle-night: " << text.error().message() << "\n";
        return 1;
    }
    // Printed before the error checks, so the JSON is there even when the status is 1.
    out << *text << "\n";
    if (result.storeError) {
        err << "orvelle-night: " << result.storeError->message() << "\n";
        return 1;
    }
    if (result.saveError) {
        err << "orvelle-night: the settings were not saved: " << result.saveError->message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace orvelle
