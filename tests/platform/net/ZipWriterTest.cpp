/*
 * Checks net::ZipWriter by reading its archives back through net::ZipArchive, on real files in a
 * temporary folder. A writer is created on a path, takes members from files or from memory, and is
 * closed before the archive is opened for reading. The first test follows contents and sizes
 * through that round trip; the second covers what the writer refuses, and that a refusal leaves it
 * usable for later members.
 */
#include "platform/net/ZipWriter.h"
#include "platform/net/ZipArchive.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(ZipWriterTest, MembersComeBackDeflatedFromDataAndFromLargeFiles) {
    testing_support::TemporaryDirectory folder;
    // More than one piece of the writer, and incompressible.
    std::vector<std::uint8_t> noise(700'000);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    fs::path file = folder.path() / "noise.bin";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(noise.data()), static_cast<std::streamsize>(noise.size()));
    std::string repeated(100'000, 'a');

    fs::path archivePath = folder.path() / "out.zip";
    auto writer = net::ZipWriter::create(archivePath);
    ASSERT_TRUE(writer) << writer.error().message();
    ASSERT_TRUE(writer->addFile("night/eventlog.dat", file));
    ASSERT_TRUE(writer->addData("entries.list", bytesOf(repeated)));
    ASSERT_TRUE(writer->addData("empty", {}));
    ASSERT_TRUE(writer->close());

    auto archive = net::ZipArchive::open(archivePath);
    ASSERT_TRUE(archive) << archive.error().message();
    ASSERT_EQ(archive->entries().size(), 3u);
    EXPECT_EQ(archive->entries()[0].name, "night/eventlog.dat");
    // Stored as it is, this member would take 100,000 bytes, so a size under 100,000 / 10 = 10,000
    // shows it was compressed. The noise member has no such check because random bytes do not
    // shrink.
    EXPECT_LT(archive->entries()[1].compressedSize, repeated.size() / 10) << "deflated";
    EXPECT_EQ(archive->read("night/eventlog.dat").value(), noise);
    EXPECT_EQ(archive->read("entries.list").value(), bytesOf(repeated));
    EXPECT_TRUE(archive->read("empty").value().empty());

    fs::path out = folder.path() / "out";
    ASSERT_TRUE(archive->extractTo(out));
    EXPECT_EQ(fs::file_size(out / "night" / "eventlog.dat"), noise.size());
}

TEST(ZipWriterTest, RefusesNamesThatWouldLeaveAFolderAndMissingFiles) {
    testing_support::TemporaryDirectory folder;
    auto writer = net::ZipWriter::create(folder.path() / "out.zip");
    ASSERT_TRUE(writer);
    // Refused are the empty name, an absolute path, a trailing slash, a backslash, and an empty,
    // "." or ".." part anywhere in the path.
    for (const char* name : {"", "/etc/passwd", "../up", "a/../../up", "a//b", "a/./b", "dir/", "a\\b"})
        EXPECT_FALSE(writer->addData(name, bytesOf("x"))) << name;
    EXPECT_FALSE(writer->addFile("missing", folder.path() / "missing"));
    EXPECT_FALSE(writer->addFile("folder", folder.path()));
    ASSERT_TRUE(writer->addData("kept", bytesOf("x")));
    ASSERT_TRUE(writer->close());
    EXPECT_FALSE(writer->addData("late", bytesOf("x")));

    auto archive = net::ZipArchive::open(folder.path() / "out.zip");
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->entries().size(), 1u);
    EXPECT_EQ(archive->entries()[0].name, "kept");

    // The folder of the archive has to exist beforehand; create fails rather than making it.
    EXPECT_FALSE(net::ZipWriter::create(folder.path() / "missing" / "out.zip"));
}

} // namespace
