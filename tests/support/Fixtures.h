#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The folder tests/fixtures of the source tree.
std::filesystem::path fixturesDirectory();

// A file under tests/fixtures, e.g. fixturePath("plist/rust-plist-xml.plist").
std::filesystem::path fixturePath(const std::filesystem::path& relative);

// The whole content of a file; fails the calling test when it cannot be read.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);
// The same as text.
std::string readFileText(const std::filesystem::path& path);

// The bundle folder assembled by the build.
std::filesystem::path bundleDirectory();

} // namespace testing_support
