/*
 * Prints the sleep statistics of one night folder as a line of JSON. The arguments and the folder
 * are checked first; then a DataFile on the folder supplies the statistics, which become a
 * dictionary and then text. Status 2 means wrong usage, 1 a folder or log that gives no answer,
 * and 0 success.
 */
#include "engine/DataFile.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"
#include "tools/night/NightCommand.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace orvelle {

foundation::Value sleepStatsValue(const SleepStats& stats) {
    foundation::Array minutes;
    // The count in cycles bounds the copy, so a count of zero or less gives an empty array.
    for (int i = 0; i < stats.cycles; ++i)
        minutes.emplace_back(stats.cycleMinutes[std::size_t(i)]);
    // A score that is not a number can only come from a damaged file; JSON has no form for it.
    foundation::Value score =
        std::isfinite(stats.score) ? foundation::Value(stats.score) : foundation::Value();
    return foundation::Dictionary{
        {"cycles", stats.cycles},
        {"lengthSeconds", stats.lengthSeconds},
        {"cycleMinutes", std::move(minutes)},
        {"score", std::move(score)},
        {"gmtOffset", stats.gmtOffset},
    };
}

int runStatsCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1 || arguments[0].empty()) {
        err << "usage: orvelle-night stats FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = arguments[0];
    // The error_code overloads return false on a failed lookup instead of throwing, so a path that
    // cannot be examined gets the same message as a missing one.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        err << "orvelle-night stats: " << folder.string() << " is not a night folder\n";
        return 1;
    }
    if (!std::filesystem::is_regular_file(folder / "eventlog.dat", error)) {
        err << "orvelle-night stats: " << folder.string() << " holds no night log (eventlog.dat)\n";
        return 1;
    }

    DataFile night(folder, 0);
    const SleepStats& stats = night.getStats();
    foundation::Value record = sleepStatsValue(stats);
    auto text = foundation::Json::serialize(record);
    if (!text) {
        err << "orvelle-night stats: " << text.error().message() << "\n";
        return 1;
    }
    out << *text << "\n";
    // A damaged log still gets its statistics of no length, but they are no answer.
    if (auto header = night.readHeader(); !header && stats.lengthSeconds == 0) {
        // Reached only when the header cannot be read and the length is 0; an unreadable header
        // with a nonzero length still ends in status 0.
        err << "orvelle-night stats: " << (folder / "eventlog.dat").string() << ": "
            << header.error().message() << "; the night has no statistics\n";
        return 1;
    }
    return 0;
}

} // namespace orvelle
