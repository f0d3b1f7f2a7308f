/*
 * Finds test files through folders fixed at build time and reads them whole.
 */
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace testing_support {

std::filesystem::path fixturesDirectory() {
    return ORVELLE_FIXTURES_DIR;
}

std::filesystem::path fixturePath(const std::filesystem::path& relative) {
    return fixturesDirectory() / relative;
}

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    // EXPECT_TRUE does not stop the function: a file that cannot be opened gives a failed test and
    // an empty vector.
    EXPECT_TRUE(stream.good()) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string readFileText(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    // Bytes are copied one to one, so zero bytes and line endings stay.
    return std::string(bytes.begin(), bytes.end());
}

std::filesystem::path bundleDirectory() {
    return ORVELLE_TEST_BUNDLE_DIR;
}

} // namespace testing_support
