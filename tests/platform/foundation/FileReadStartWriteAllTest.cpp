/*
 * Checks reading the start of a file and writing a whole buffer to an open descriptor, including
 * how each reports failure. Reading returns a result with an error message, while writing returns
 * a plain success value and leaves the reason in errno.
 */
#include "platform/foundation/File.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

void writeBytes(const std::filesystem::path& path, const foundation::Data& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(File, ReadStartGivesTheFirstBytesOrTheWholeOfAShorterFile) {
    testing_support::TemporaryDirectory folder;
    struct Case {
        const char* what;
        foundation::Data content;
        std::size_t count;
        foundation::Data expected;
    };
    const Case cases[] = {
        {"longer", {1, 2, 3, 4, 5}, 3, {1, 2, 3}},
        {"as long", {1, 2, 3}, 3, {1, 2, 3}},
        {"shorter", {1, 2}, 3, {1, 2}},
        {"empty", {}, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file; opening it for output drops the longer content left
        // before.
        writeBytes(folder.path() / "file", c.content);
        auto start = foundation::File::readStart(folder.path() / "file", c.count);
        ASSERT_TRUE(start) << start.error().message();
        EXPECT_EQ(*start, c.expected);
    }
    auto missing = foundation::File::readStart(folder.path() / "missing", 3);
    ASSERT_FALSE(missing);
    // The message has to name the file that could not be read.
    EXPECT_NE(missing.error().message().find("missing"), std::string::npos) << missing.error().message();
}

TEST(File, WriteAllWritesEveryByteOrSaysWhyNot) {
    testing_support::TemporaryDirectory folder;
    // A large buffer with a varying pattern, so lost or misplaced parts would show in the
    // comparison.
    foundation::Data bytes(100000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7);
    int file = ::open((folder.path() / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    EXPECT_TRUE(foundation::File::writeAll(file, bytes));
    ::close(file);
    auto written = foundation::File::read(folder.path() / "out", bytes.size());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, bytes);

    // On Linux this device refuses every write as if the disk were full.
    int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Cleared first, so the value checked below must come from the failed write.
    errno = 0;
    EXPECT_FALSE(foundation::File::writeAll(full, bytes));
    EXPECT_EQ(errno, ENOSPC);
    ::close(full);
}

} // namespace
