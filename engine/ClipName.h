#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvelle {

// The file name of a night's noise clip, "audio-<first>-<last>.wav": the first and the last
// record of the night the clip spans. The data file names clips with format(); the night
// list and the night tool read them back with isClip() and parse().
struct ClipName {
    std::int32_t first = 0;
    std::int32_t last = 0;

    static std::string format(std::int32_t first, std::int32_t last);
    // Whether a file of a night folder counts as a clip: its name begins with "audio".
    static bool isClip(std::string_view name);
    // The records of a clip's name. Its pieces between dashes are read as stored settings
    // are read ("9.wav" is 9), a missing or non-numeric piece as 0, and a number beyond 32
    // bits as the nearest limit; names that do not follow the pattern still give a value.
    static ClipName parse(std::string_view name);

    bool operator==(const ClipName&) const = default;
};

} // namespace orvelle
