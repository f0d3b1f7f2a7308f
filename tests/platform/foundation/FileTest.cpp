/*
 * Checks that an atomic write removes abandoned temporaries of the same target but spares
 * near-miss names and a locked one. The test fills a fresh folder with both kinds, holds a lock
 * during the write, then compares what remains with the two lists. The lock must be taken before
 * the write and released after it.
 */
#include "platform/foundation/File.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

using foundation::File;

namespace {

TEST(File, WriteRemovesTemporariesThatAnInterruptedWriteLeft) {
    testing_support::TemporaryDirectory folder;
    const auto target = folder.path() / ".Settings.archive";
    auto touch = [&](const std::string& name) { std::ofstream(folder.path() / name) << "partial"; };

    const std::vector<std::string> stale = {"..Settings.archive.AbC123", "..Settings.archive.000000"};
    const std::vector<std::string> kept = {
        "..Settings.archive.bad",     // no temporary's name
        "..Settings.archive.AbC12",   // one letter short
        "..Settings.archive.AbC1234", // one letter long
        "..Settings.archive.AbC-23",  // not a letter or digit
        ".other.AbC123",              // another file's temporary
        ".Settings.archive.AbC123",   // without the leading dot
        "..Settings.archive.Locked",  // a writer still at work
    };
    for (const auto& name : stale)
        touch(name);
    for (const auto& name : kept)
        touch(name);
    // The suffix Locked has six letters and so looks stale; the lock is what spares it. flock
    // belongs to the open file description, so it conflicts with another open of this file even
    // inside one process.
    int busy = ::open((folder.path() / "..Settings.archive.Locked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    const std::uint8_t content[] = {1, 2, 3};
    ASSERT_TRUE(File::writeAtomically(target, content, 0600));
    ::close(busy);

    for (const auto& name : stale)
        EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder.path() / name)) << name;
    auto read = File::read(target, 100);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, foundation::Data(std::begin(content), std::end(content)));
    // The write's own temporary is gone too.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    // Seven kept files and the target make eight.
    EXPECT_EQ(files, kept.size() + 1);
}

} // namespace
