#pragma once

#include "tests/engine/NightFiles.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nights_testing {

// The stored "stats.dat" fields, written byte for byte by the tests themselves.
struct StoredStats {
    std::int32_t cycles = 0;
    std::int32_t lengthSeconds = 0;
    std::vector<std::int32_t> cycleMinutes{}; // the rest of the 55 entries are 0
    double score = 0;
    std::int32_t gmtOffset = 0;
};

inline std::vector<std::uint8_t> statsBytes(const StoredStats& stats) {
    engine_testing::Bytes bytes;
    bytes.int32(stats.cycles).int32(stats.lengthSeconds);
    for (std::size_t i = 0; i < 55; ++i)
        bytes.int32(i < stats.cycleMinutes.size() ? stats.cycleMinutes[i] : 0);
    bytes.float64(stats.score).int32(stats.gmtOffset);
    return bytes.data;
}

// "eventlog.dat" of a night that started at unixStart, with columns of the mask (8 bytes each,
// 24 for bit 32); every column of record i holds values[i].
inline std::vector<std::uint8_t> logBytes(double unixStart, std::int32_t mask,
                                          const std::vector<double>& values) {
    engine_testing::Bytes bytes;
    bytes.float64(unixStart - 978307200.0).int32(mask);
    for (double value : values)
        for (std::int32_t bit = 1; bit <= 32; bit <<= 1)
            if (mask & bit) {
                bytes.float64(value);
                if (bit == 32)
                    bytes.zeros(16);
            }
    return bytes.data;
}

// The folder name the engine gives a night that started at unixStart.
inline std::string folderName(double unixStart) {
    return fmt::format("{:f}", unixStart);
}

// One night folder: a log and stats as given, clip files (empty) and the "removed" marker.
struct NightFolder {
    std::string name{};
    std::optional<StoredStats> stats{};
    std::optional<std::int32_t> logMask{}; // no log without one
    std::vector<double> logValues{};
    std::vector<std::string> clips{};
    bool removed = false;
};

inline std::filesystem::path writeNightFolder(const std::filesystem::path& statFolder,
                                              const NightFolder& night) {
    std::filesystem::path folder = statFolder / night.name;
    std::filesystem::create_directories(folder);
    if (night.stats)
        engine_testing::writeFile(folder / "stats.dat", statsBytes(*night.stats));
    if (night.logMask)
        engine_testing::writeFile(folder / "eventlog.dat", logBytes(std::strtod(night.name.c_str(), nullptr),
                                                                    *night.logMask, night.logValues));
    for (const std::string& clip : night.clips)
        engine_testing::writeFile(folder / clip, {});
    if (night.removed)
        engine_testing::writeFile(folder / "removed", {});
    return folder;
}

} // namespace nights_testing
