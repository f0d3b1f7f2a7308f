/*
 * Checks listing, reading and extracting ZIP archives, mostly with archives built on the spot by
 * ZipWriter. ZipArchive::open reads the entries, read returns one member's content, and extractTo
 * writes the members below a folder. The tests draw a line between faults that can be seen in the
 * entries, which stop the extraction before anything is written, and faults found only in the
 * data, where members already finished stay on disk. Each writer sits in a block of its own, so it
 * is gone before the archive is opened.
 */
#include "platform/net/ZipArchive.h"

#include "tests/support/Compression.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/ZipWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using net::ZipArchive;
using testing::HasSubstr;
using testing_support::ZipWriter;
namespace fs = std::filesystem;

namespace {

// Every path under a folder, relative to it, sorted.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> paths;
    // Directories get a trailing slash, so an empty folder can be told from a file. Links to
    // directories are not descended into, which is the iterator's default.
    for (const auto& item : fs::recursive_directory_iterator(folder))
        paths.push_back(fs::relative(item.path(), folder).string() + (item.is_directory() ? "/" : ""));
    // The iterator promises no order, so the list is sorted to be comparable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The order of the fields matters: both paths are derived from scratch, which must be constructed
// first. GoogleTest makes a new fixture for each test. Neither out nor content exists at the
// start, so tests can check whether an extraction created them.
struct ZipArchiveTest : testing::Test {
    testing_support::TemporaryDirectory scratch;
    fs::path archivePath = scratch.path() / "pack.zip";
    fs::path target = scratch.path() / "out" / "content";
};

} // namespace

TEST_F(ZipArchiveTest, ListsAndReadsMembers) {
    const std::string track(100000, 'r');
    {
        ZipWriter writer(archivePath);
        writer.add("tracks/", "");
        writer.add("tracks/rain.caf", track);
        // The last argument 0 stores the member uncompressed, so its compressed size below is the
        // text's own 12 bytes.
        writer.add("info.txt", "stored as is", 0);
        writer.addSymbolicLink("link", "/etc/passwd");
    }
    auto archive = ZipArchive::open(archivePath);
    ASSERT_TRUE(archive) << archive.error().message();
    const auto& entries = archive->entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "tracks/");
    EXPECT_TRUE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, "tracks/rain.caf");
    EXPECT_EQ(entries[1].size, track.size());
    // A run of 100000 equal letters shrinks to a small fraction, which shows that this member
    // really was compressed.
    EXPECT_LT(entries[1].compressedSize, 1000u);
    EXPECT_FALSE(entries[1].isDirectory);
    EXPECT_EQ(entries[2].compressedSize, 12u);
    // A link can be listed without trouble; it is extraction that refuses it.
    EXPECT_TRUE(entries[3].isSymbolicLink);

    auto content = archive->read("tracks/rain.caf");
    ASSERT_TRUE(content) << content.error().message();
    EXPECT_EQ(std::string(content->begin(), content->end()), track);
    auto stored = archive->read("info.txt");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(stored->begin(), stored->end()), "stored as is");
    auto missing = archive->read("nothing");
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.error().message(), HasSubstr("no member named \"nothing\""));
}

TEST_F(ZipArchiveTest, ExtractsIntoTheFolderWithNormalisedPaths) {
    {
        ZipWriter writer(archivePath);
        writer.add("empty/", "");
        // Names are brought to one form: a backslash separates folders like a slash, and in the
        // next member the leading "./" and the doubled slash disappear, giving notes/today.txt.
        writer.add("sounds\\rain.caf", "rain");
        writer.add("./notes//today.txt", "notes");
        writer.add("old.txt", "new content");
        writer.add("sounds/deep/", "");
        writer.add("big.bin", std::string(300000, 'x'));
        // Resource forks another desktop's archiver adds are passed over, a link among them too.
        writer.add("__MACOSX/sounds/._rain.caf", "fork");
        writer.add("__MACOSX\\._old.txt", "fork");
        writer.addSymbolicLink("__MACOSX/._link", "/etc");
    }
    fs::create_directories(target);
    // Longer than the 11 bytes that replace it, so a file that was overwritten but not cut to
    // length would show leftover text.
    std::ofstream(target / "old.txt") << "old content that is longer";

    auto archive = ZipArchive::open(archivePath);
    ASSERT_TRUE(archive) << archive.error().message();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    auto extracted = archive->extractTo(
        target, [&](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); });
    ASSERT_TRUE(extracted) << extracted.error().message();

    // Nothing from __MACOSX appears, in either spelling of the separator, and the link there did
    // not stop the extraction as a link elsewhere would.
    EXPECT_EQ(listing(target),
              (std::vector<std::string>{"big.bin", "empty/", "notes/", "notes/today.txt", "old.txt",
                                        "sounds/", "sounds/deep/", "sounds/rain.caf"}));
    EXPECT_EQ(testing_support::readFileText(target / "sounds/rain.caf"), "rain");
    EXPECT_EQ(testing_support::readFileText(target / "notes/today.txt"), "notes");
    EXPECT_EQ(testing_support::readFileText(target / "old.txt"), "new content");
    EXPECT_EQ(fs::file_size(target / "big.bin"), 300000u);

    // Bytes of rain.caf, today.txt, old.txt and big.bin, 300020 together. The skipped resource
    // forks are not part of the total, or the progress would never reach its end.
    const std::uint64_t total = 4 + 5 + 11 + 300000;
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports.back(), std::make_pair(total, total));
    // Progress must rise with every report, so members without content, such as folders, may not
    // repeat the last value.
    for (std::size_t index = 1; index < reports.size(); ++index)
        EXPECT_GT(reports[index].first, reports[index - 1].first);
}

TEST_F(ZipArchiveTest, RefusesMembersThatWouldLeaveTheFolder) {
    struct Case {
        const char* name;
        const char* message;
    };
    // Backslash spellings are refused like their slash counterparts. "sounds/.." resolves to the
    // target folder itself and is still refused, so a ".." that undoes all the parts before it is
    // already too much.
    const Case cases[] = {
        {"../../escape.txt", "leads out of the folder"},
        {"/abs/path.txt", "absolute path"},
        {"sounds/../../escape.txt", "leads out of the folder"},
        {"..\\..\\escape.txt", "leads out of the folder"},
        {"\\abs\\path.txt", "absolute path"},
        {"C:/windows/escape.txt", "drive letter"},
        {"sounds/..", "leads out of the folder"},
    };
    for (const Case& entry : cases) {
        // A new folder for each case, so the listing at the end sees only what this case left
        // behind.
        testing_support::TemporaryDirectory folder;
        const fs::path path = folder.path() / "hostile.zip";
        {
            ZipWriter writer(path);
            // A harmless member comes first, so an extraction that checked names only as it
            // reached them would already have written a file.
            writer.add("first.txt", "written first in the archive");
            writer.add(entry.name, "escaped");
        }
        auto archive = ZipArchive::open(path);
        ASSERT_TRUE(archive) << entry.name;
        auto extracted = archive->extractTo(folder.path() / "target");
        ASSERT_FALSE(extracted) << entry.name;
        EXPECT_THAT(extracted.error().message(), HasSubstr(entry.message)) << entry.name;
        // The message quotes the name as stored in the archive, backslashes included, and not a
        // normalised form.
        EXPECT_THAT(extracted.error().message(), HasSubstr(entry.name)) << entry.name;
        // Nothing at all was written, inside or outside the target.
        EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"hostile.zip"}) << entry.name;
    }
}

TEST_F(ZipArchiveTest, RefusesLinksAndEncryptedMembers) {
    {
        ZipWriter writer(archivePath);
        writer.add("first.txt", "first");
        // If the link were created, the next member would be written through it into /tmp.
        writer.addSymbolicLink("sounds", "/tmp");
        writer.add("sounds/evil.txt", "through the link");
    }
    auto linked = ZipArchive::open(archivePath);
    ASSERT_TRUE(linked);
    auto refused = linked->extractTo(target);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error().message(), HasSubstr("member \"sounds\": symbolic links are not extracted"));
    // Not even the target folder was created, although first.txt precedes the link in the archive.
    EXPECT_FALSE(fs::exists(target));

    fs::path encryptedPath = scratch.path() / "secret.zip";
    {
        ZipWriter writer(encryptedPath);
        writer.addEncrypted("secret.txt", "secret");
    }
    auto encrypted = ZipArchive::open(encryptedPath);
    ASSERT_TRUE(encrypted);
    // Encryption does not prevent opening or listing; only getting at the content fails, through
    // read and extractTo alike.
    ASSERT_TRUE(encrypted->entries()[0].isEncrypted);
    auto read = encrypted->read("secret.txt");
    ASSERT_FALSE(read);
    EXPECT_THAT(read.error().message(), HasSubstr("encrypted"));
    EXPECT_FALSE(encrypted->extractTo(target));
}

TEST_F(ZipArchiveTest, DoesNotFollowALinkAlreadyInTheFolder) {
    testing_support::TemporaryDirectory outside;
    fs::create_directories(target);
    // These links are on disk beforehand and not in the archive, so checking the member names
    // cannot reveal them. One stands for a folder on the way to a member, the other for the
    // member's own file.
    fs::create_directory_symlink(outside.path(), target / "sounds");
    fs::create_symlink(outside.path() / "file.txt", target / "file.txt");
    for (const char* name : {"sounds/evil.txt", "file.txt"}) {
        {
            ZipWriter writer(archivePath);
            writer.add(name, "through the link");
        }
        auto archive = ZipArchive::open(archivePath);
        ASSERT_TRUE(archive);
        auto extracted = archive->extractTo(target);
        ASSERT_FALSE(extracted) << name;
        EXPECT_THAT(extracted.error().message(), HasSubstr(name));
        // file.txt points to a file that does not exist yet, so writing through it would create
        // that file and fail this check.
        EXPECT_TRUE(fs::is_empty(outside.path())) << name;
    }
}

TEST_F(ZipArchiveTest, BoundsSizesWhateverTheHeadersSay) {
    // 1048576 zero bytes, which compress to very little; the builders below use them by reference.
    const std::string zeros(1 << 20, '\0');
    struct Case {
        const char* what;
        std::function<void(ZipWriter&)> build;
        net::ZipLimits limits;
        const char* message;
        bool memberRefused; // whether reading the first member alone is refused too
    };
    // The first case declares 8589934592 bytes against a default limit of 1073741824. In the last
    // case each member fits, but together they come to 2097152 bytes, over the 1500000 allowed, so
    // extracting fails while reading one member still works.
    const Case cases[] = {
        {"a member declaring 8 GiB", [&](ZipWriter& w) { w.addLying("huge.bin", "tiny", 8ull << 30, 0); },
         net::ZipLimits{}, "bytes, more than the limit of 1073741824", true},
        {"a member past the member limit", [&](ZipWriter& w) { w.add("zeros.bin", zeros); },
         net::ZipLimits{.maxEntrySize = 1000}, "more than the limit of 1000", true},
        {"members past the total limit",
         [&](ZipWriter& w) {
             w.add("a.bin", zeros);
             w.add("b.bin", zeros);
         },
         net::ZipLimits{.maxTotalSize = 1500000}, "more than the limit of 1500000 bytes", false},
    };
    for (const Case& entry : cases) {
        testing_support::TemporaryDirectory folder;
        const fs::path path = folder.path() / "bomb.zip";
        {
            ZipWriter writer(path);
            entry.build(writer);
        }
        auto archive = ZipArchive::open(path, entry.limits);
        // Opening succeeds in every case, since the limits take effect on read and extractTo.
        ASSERT_TRUE(archive) << entry.what;
        auto extracted = archive->extractTo(folder.path() / "target");
        ASSERT_FALSE(extracted) << entry.what;
        EXPECT_THAT(extracted.error().message(), HasSubstr(entry.message)) << entry.what;
        // The declared sizes are enough to refuse the archive, so no file and no target folder is
        // left.
        EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"bomb.zip"}) << entry.what;
        EXPECT_EQ(archive->read(archive->entries()[0].name).has_value(), !entry.memberRefused) << entry.what;
    }

    // A header that understates the size: never more than the declared bytes come out, and the
    // checksum of the whole data then does not match.
    {
        ZipWriter writer(archivePath);
        writer.add("first.txt", "first");
        // Declares 10 bytes for 1048576, with the checksum of the full data.
        writer.addLying("zeros.bin", zeros, 10, ZipWriter::crc(zeros));
    }
    auto understated = ZipArchive::open(archivePath);
    ASSERT_TRUE(understated);
    auto extracted = understated->extractTo(target);
    ASSERT_FALSE(extracted);
    EXPECT_THAT(extracted.error().message(), HasSubstr("member \"zeros.bin\": checksum mismatch"));
    // This fault shows only while the data is unpacked, so first.txt is already in place; the
    // failed member must leave no partial file.
    EXPECT_EQ(listing(target), std::vector<std::string>{"first.txt"});

    // A header that overstates it.
    fs::path overstatedPath = scratch.path() / "overstated.zip";
    {
        ZipWriter writer(overstatedPath);
        // The checksum is right for the 9 bytes present, so only the comparison with the declared
        // 5000 can catch this.
        writer.addLying("short.bin", "only this", 5000, ZipWriter::crc("only this"));
    }
    auto overstated = ZipArchive::open(overstatedPath);
    ASSERT_TRUE(overstated);
    auto read = overstated->read("short.bin");
    ASSERT_FALSE(read);
    EXPECT_THAT(read.error().message(), HasSubstr("holds 9 bytes but declares 5000"));
}

TEST_F(ZipArchiveTest, RefusesDamagedArchives) {
    const std::string first = "the first member, intact";
    std::string second;
    // Numbers in a scattered order, beginning 0,7919,5831, compress far less than a repeated
    // letter. That keeps the second member large enough for the middle of the archive to fall
    // inside its data.
    for (int index = 0; index < 20000; ++index)
        second += std::to_string(index * 7919 % 10007) + ",";
    {
        ZipWriter writer(archivePath);
        writer.add("first.txt", first);
        writer.add("second.txt", second);
    }
    auto bytes = testing_support::readFileBytes(archivePath);

    // Garbage in the middle of the second member's data.
    auto damaged = bytes;
    const std::size_t middle = damaged.size() / 2;
    // XOR with a nonzero value changes every one of the 64 bytes, whatever they held before.
    for (std::size_t index = middle; index < middle + 64; ++index)
        damaged[index] ^= 0x5a;
    fs::path damagedPath = scratch.path() / "damaged.zip";
    std::ofstream(damagedPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), damaged.size());
    auto archive = ZipArchive::open(damagedPath);
    // The archive still opens, because the directory of members is at the end of a ZIP file and
    // was not touched.
    ASSERT_TRUE(archive) << archive.error().message();
    auto extracted = archive->extractTo(target);
    ASSERT_FALSE(extracted);
    EXPECT_THAT(extracted.error().message(), HasSubstr("member \"second.txt\""));
    // The damaged member leaves nothing behind, while the one finished before it stays complete.
    EXPECT_EQ(listing(target), std::vector<std::string>{"first.txt"});
    EXPECT_EQ(testing_support::readFileText(target / "first.txt"), first);

    // A download cut short, something that is no archive at all, and no file.
    fs::path truncatedPath = scratch.path() / "truncated.zip";
    // Keeping only the first half cuts off the directory at the end, without which the file is not
    // recognised as an archive.
    std::ofstream(truncatedPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), middle);
    fs::path textPath = scratch.path() / "text.zip";
    std::ofstream(textPath) << "<html>404 Not Found</html>";
    for (const fs::path& path : {truncatedPath, textPath}) {
        auto refused = ZipArchive::open(path);
        ASSERT_FALSE(refused) << path;
        EXPECT_THAT(refused.error().message(), HasSubstr("not a ZIP archive")) << path;
    }
    auto missing = ZipArchive::open(scratch.path() / "missing.zip");
    ASSERT_FALSE(missing);
    // A file that is not there gives the system's own error with the file name, not the "not a ZIP
    // archive" message.
    EXPECT_THAT(missing.error().message(), HasSubstr("missing.zip: No such file or directory"));
}
