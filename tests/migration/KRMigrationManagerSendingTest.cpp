/*
 * Plays the sending side: night folders written to a temporary home are announced on a named
 * pasteboard, and a startMigration URL then makes the manager pack the requested nights into a
 * document. The same object also acts as the receiver, once the stat folder has been renamed away
 * so that its nights count as missing. That closes the round trip without a second program. The
 * runtime directory has to be set before anything is announced, which the fixture's constructor
 * does.
 */
#include "migration/HeadlessMigrationScreen.h"
#include "migration/MigrationManager.h"
#include "platform/device/NamedPasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ZipArchive.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvelle {
namespace {

namespace fs = std::filesystem;

// The sibling: this program's manager on a window-less screen, its sender installed.
struct Sibling : MigrationManager {
    using MigrationManager::MigrationManager;
    // Makes the sender count as installed, so that the manager can read its own announcement back
    // as an offer.
    bool canOpenURL(const std::string&) const override { return true; }
};

class KRMigrationManagerSendingTest : public ::testing::Test {
protected:
    KRMigrationManagerSendingTest() { environment.set("XDG_RUNTIME_DIR", runtime.path().string()); }

    fs::path stat() const { return home.path() / "Documents" / "stat"; }
    // Writes two files that are to be sent and one clip that is not. The content goes into the
    // event log alone, which tells nights apart after an import. Each stream is a temporary,
    // closed at the end of its statement, so the files are complete on return.
    void writeNight(const std::string& name, const std::string& content) {
        fs::create_directories(stat() / name);
        std::ofstream(stat() / name / "eventlog.dat") << content;
        std::ofstream(stat() / name / "stats.dat") << "stats " << name;
        std::ofstream(stat() / name / "audio-1-2.wav") << "clip";
    }
    std::vector<std::string> members(const fs::path& document) {
        auto archive = net::ZipArchive::open(document);
        EXPECT_TRUE(archive) << archive.error().message();
        std::vector<std::string> names;
        if (archive)
            for (const auto& entry : archive->entries())
                names.push_back(entry.name);
        // Sorted so that the comparison does not depend on the order in which the archive was
        // packed. An archive that does not open is reported and gives an empty list.
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::TemporaryHome home;
    testing_support::TemporaryDirectory runtime;
    testing_support::ScopedEnvironment environment;
    testing_support::SimulatedTime time;
    std::shared_ptr<HeadlessMigrationScreen> screen = std::make_shared<HeadlessMigrationScreen>();
    Sibling sibling{screen};
};

TEST_F(KRMigrationManagerSendingTest, TheAnnouncementOffersEveryNightFolder) {
    writeNight("1700000000", "a");
    writeNight("1700086400.5", "b");
    ASSERT_TRUE(sibling.prepareMigrationData());
    ASSERT_TRUE(device::NamedPasteboard::find("ruvuzazozu"));

    // Moving the folder after the announcement does two things: the nights no longer count as
    // present, which would suppress the offer, and the names must come from the pasteboard and not
    // from the disk.
    fs::rename(stat(), home.path() / "elsewhere");
    auto offered = sibling.availableMigrationData();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->scheme(), "ruvuzazozu");
    EXPECT_FALSE(offered[0]->title().empty());
    std::vector<std::string> names;
    for (const auto& entry : offered[0]->entries()) {
        names.push_back(entry->name());
        // Three files were written for each night, and the .wav clip is the one missing from the
        // count.
        EXPECT_EQ(entry->fileEntries().size(), 2u) << "noise clips are not sent";
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1700000000", "1700086400.5"}));
}

TEST_F(KRMigrationManagerSendingTest, TheHandshakeBuildsADocumentOfTheRequestedNightsThatImports) {
    writeNight("1700000000", "first");
    writeNight("1700086400", "second");
    writeNight("1700172800", "third");
    // A link that leads out of its night is left out of the document.
    std::ofstream(home.path() / "secret.txt") << "secret";
    fs::create_symlink(home.path() / "secret.txt", stat() / "1700000000" / "notes.dat");

    struct Case {
        std::string url;
        bool taken;
    };
    // The result tells whether the URL was taken, not whether a migration began: a URL in the
    // sibling's scheme with an unknown action is taken, yet shows no page.
    const Case ignored[] = {
        {"otherscheme://startMigration?entry=1700000000", false},
        {"http://startMigration?entry=1700000000", false},
        {"ruvuzazozu://somethingElse?entry=1700000000", true},
    };
    for (const Case& test : ignored) {
        EXPECT_EQ(sibling.handleStartMigrationOpenURL(test.url), test.taken) << test.url;
        EXPECT_TRUE(screen->pages().empty()) << test.url;
    }

    // Two of the values name nights here. "a=b" names none, "other" is not the entry key, so
    // 1700086400 stays out, and the last entry has no value. None of these spoils the request.
    ASSERT_TRUE(sibling.handleStartMigrationOpenURL(
        "ruvuzazozu://startMigration?entry=1700000000&entry=1700172800&entry=a=b&other=1700086400&entry"));
    EXPECT_EQ(screen->pageId(), "step1");
    // Packing goes on after the call returns; the screen has a document path once it is finished.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !screen->document().empty(); }, 30));
    fs::path document = screen->document();
    EXPECT_EQ(document.filename(), "orvelle.tbkx");
    // Two nights of two files each plus the list make five members. The clips, the link and the
    // night that was not requested are absent.
    EXPECT_EQ(members(document),
              (std::vector<std::string>{"1700000000/eventlog.dat", "1700000000/stats.dat",
                                        "1700172800/eventlog.dat", "1700172800/stats.dat", "entries.list"}));

    // The receiver lacks the nights: the document brings the two back.
    fs::rename(stat(), home.path() / "sent");
    // Called directly and not through a file URL, so the waiting time and the pages of an import
    // play no part here.
    auto entries = sibling.processMigrationArchive(document);
    ASSERT_TRUE(entries) << entries.error().message();
    auto outcome = sibling.importEntries(*entries);
    EXPECT_EQ(outcome.moved, (std::vector<std::string>{"1700000000", "1700172800"}));
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(testing_support::readFileText(stat() / "1700172800" / "eventlog.dat"), "third");
    EXPECT_FALSE(fs::exists(stat() / "1700000000" / "notes.dat"));
}

} // namespace
} // namespace orvelle
