/*
 * Builds small file trees under a temporary home and checks which files a migration entry
 * collects, what sizes it adds up and when no entry is made. The factory functions return null for
 * a path they cannot use; otherwise the entry keeps its folder relative to the home and, for a
 * folder, its files relative to that folder. StatEntry narrows what KRMigrationEntry collects and
 * answers needsMigration() differently, so several tests run both on the same input.
 */
#include "migration/KRMigrationEntry.h"
#include "migration/StatEntry.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace orvelle {
namespace {

namespace fs = std::filesystem;

// The parent folders come first because a file stream does not create them. Contents are filler;
// the tests look at names and sizes.
void writeFile(const fs::path& path, std::size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Directory iteration has no fixed order, so lists of several files are sorted before they are
// compared.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class KRMigrationEntryTest : public ::testing::Test {
protected:
    fs::path night(const std::string& name) const { return home.path() / "Documents" / "stat" / name; }
    testing_support::TemporaryHome home;
};

TEST_F(KRMigrationEntryTest, NightFolderLeavesOutNoiseClipsAndHiddenFiles) {
    fs::path folder = night("1700000000.5");
    writeFile(folder / "eventlog.dat", 100);
    writeFile(folder / "stats.dat", 20);
    writeFile(folder / "clip1.wav", 5000);
    writeFile(folder / "clip2.wav", 6000);
    writeFile(folder / ".hidden", 7);
    // The file's own name is not hidden; it is left out because the folder above it is.
    writeFile(folder / ".cache" / "inside.dat", 9);
    writeFile(folder / "parts" / "more.dat", 3);

    auto entry = StatEntry::migrationEntryWithName("1700000000.5", folder);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name(), "1700000000.5");
    EXPECT_EQ(entry->sourceRelativeFolder(), "/Documents/stat/1700000000.5");
    EXPECT_EQ(sorted(entry->fileEntries()),
              (std::vector<std::string>{"/eventlog.dat", "/parts/more.dat", "/stats.dat"}));
    // 100 + 20 + 3: the event log, the stats and the file in the subfolder.
    EXPECT_EQ(entry->totalSize(), 123);
    EXPECT_EQ(entry->sourceFolder(), folder);
    // File entries begin with a slash. Joining one with the path operator / would discard the
    // folder, since an absolute right side replaces the left.
    EXPECT_EQ(entry->fullPathWithFileEntry("/stats.dat"), folder / "stats.dat");

    // The base class leaves nothing out.
    auto plain = KRMigrationEntry::migrationEntryWithName("all", folder);
    ASSERT_NE(plain, nullptr);
    // The 123 bytes above plus 5000 and 6000 for the two clips. The hidden files' 7 and 9 bytes
    // are in neither total, so both classes pass over them.
    EXPECT_EQ(plain->totalSize(), 11123);
}

TEST_F(KRMigrationEntryTest, LinksAreResolvedAndFilesOutsideTheFolderSkipped) {
    fs::path folder = night("1700000000");
    writeFile(folder / "eventlog.dat", 10);
    writeFile(home.path() / "secret.txt", 1000);
    fs::create_symlink(home.path() / "secret.txt", folder / "outside.dat");
    fs::create_symlink(folder / "eventlog.dat", folder / "again.dat");

    auto entry = StatEntry::migrationEntryWithName("1700000000", folder);
    ASSERT_NE(entry, nullptr);
    // again.dat resolves to the event log, which is therefore listed twice and counted twice, 10 +
    // 10. outside.dat leads to a file in the home but outside the night's folder, so it is
    // dropped.
    EXPECT_EQ(entry->fileEntries(), (std::vector<std::string>{"/eventlog.dat", "/eventlog.dat"}));
    EXPECT_EQ(entry->totalSize(), 20);
}

// Covers a path with nothing there, a plain file, and a real folder that does not lie inside the
// home.
TEST_F(KRMigrationEntryTest, NoEntryForWhatIsNotAFolderInTheHome) {
    writeFile(night("file"), 4);
    EXPECT_EQ(StatEntry::migrationEntryWithName("missing", night("missing")), nullptr);
    EXPECT_EQ(StatEntry::migrationEntryWithName("file", night("file")), nullptr);
    EXPECT_EQ(StatEntry::migrationEntryWithName("tmp", fs::temp_directory_path()), nullptr);
}

TEST_F(KRMigrationEntryTest, EntryForOneFile) {
    fs::path preferences = home.path() / "Library" / "Preferences" / "org.example.plist";
    writeFile(preferences, 42);

    auto entry = KRMigrationEntry::migrationEntryWithFilePath("Preferences", preferences);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sourceRelativeFolder(), "/Library/Preferences");
    // An entry for one file lists its full resolved path, unlike the slash-led relative names of a
    // folder entry. The expected value is made canonical too, in case the temporary home is
    // reached through a link.
    EXPECT_EQ(entry->fileEntries(), std::vector<std::string>{fs::canonical(preferences).string()});
    EXPECT_EQ(entry->totalSize(), 42);
    EXPECT_EQ(KRMigrationEntry::migrationEntryWithFilePath("folder", preferences.parent_path()), nullptr);
    EXPECT_EQ(KRMigrationEntry::migrationEntryWithFilePath("missing", preferences.parent_path() / "x"),
              nullptr);
}

TEST_F(KRMigrationEntryTest, NightNeedsMigrationOnlyWhileItsFolderIsMissing) {
    StatEntry entry;
    entry.setSourceRelativeFolder("/Documents/stat/1700000000");
    EXPECT_TRUE(entry.needsMigration());
    fs::create_directories(night("1700000000"));
    // The same entry changes its answer once the folder exists, so the check looks at the disk on
    // each call and keeps no earlier result.
    EXPECT_FALSE(entry.needsMigration());

    KRMigrationEntry plain;
    plain.setSourceRelativeFolder("/Documents/stat/1700000000");
    // The folder exists by now, yet the base class still says yes: only StatEntry takes an
    // existing folder as done.
    EXPECT_TRUE(plain.needsMigration());
}

} // namespace
} // namespace orvelle
