#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace fuzzing {

// What a harness gets from libFuzzer, or from the replay driver.
inline std::span<const std::uint8_t> bytesOf(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of the process's own under the system's temporary folder, emptied for every
// input and removed when the process ends. Harnesses of readers that take files put the
// input there.
std::filesystem::path freshFolder();

// Writes bytes to path, replacing it.
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Stops the process with a message when a harness's own check fails: a fault in the reader.
[[noreturn]] void fail(std::string_view what);

} // namespace fuzzing
