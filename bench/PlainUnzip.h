#pragma once

#include <filesystem>

// The benchmarks' yardstick for unpacking: every member of a ZIP archive into folder with a
// plain minizip loop, in 64 KiB pieces, without any check. False when it failed.
bool plainUnzip(const std::filesystem::path& archive, const std::filesystem::path& folder);
