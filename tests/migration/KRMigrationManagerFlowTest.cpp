/*
 * Runs the migration manager end to end without a window: taking in a document by file URL,
 * offering what a sibling announces, asking a sibling for nights, reading the lock state over HTTP
 * and opening a stored link. The fixture puts a recording opener and fresh user defaults in place,
 * so nothing opened or stored by one test reaches the next. Deferred work proceeds while the main
 * run loop runs, so tests start an action, run the loop until the screen reports a page, and then
 * check. Results are read from the screen's pages, the files in the temporary home and the
 * opener's list.
 */
#include "migration/HeadlessMigrationScreen.h"
#include "migration/MigrationManager.h"
#include "migration/StatEntry.h"
#include "platform/device/IdleTimer.h"
#include "platform/device/NamedPasteboard.h"
#include "platform/device/RecordingUrlOpener.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/web/WebAddress.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/ZipWriter.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvelle {
namespace {

namespace fs = std::filesystem;
using testing_support::ZipWriter;

// Builds a list entry in memory and writes no file. The folder follows the name, so "A" gives
// "/Documents/stat/A", and the file path is relative to that folder.
std::shared_ptr<KRMigrationEntry> night(const std::string& name) {
    auto entry = std::make_shared<StatEntry>();
    entry->setName(name);
    entry->setSourceRelativeFolder("/Documents/stat/" + name);
    entry->setFileEntries({"/eventlog.dat"});
    return entry;
}

// The program's manager on a window-less screen, with a recording URL opener and a simulated
// clock.
class KRMigrationManagerFlowTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the opener is a live object when it is
    // shared, and the manager exists before the defaults are reset.
    KRMigrationManagerFlowTest() {
        device::UrlOpener::setShared(opener);
        foundation::UserDefaults::resetStandardForTesting();
    }
    // The shared opener and the standard defaults outlive a test, so both are put back here, while
    // the members still exist.
    ~KRMigrationManagerFlowTest() override {
        device::UrlOpener::setShared(nullptr);
        foundation::UserDefaults::resetStandardForTesting();
    }

    fs::path stat() const { return home.path() / "Documents" / "stat"; }

    // A document in the downloads folder holding the nights, each listed.
    fs::path writeDocument(const std::string& fileName, const std::vector<std::string>& nights) {
        fs::path path = home.path() / "Downloads" / fileName;
        fs::create_directories(path.parent_path());
        std::vector<std::shared_ptr<KRMigrationEntry>> entries;
        ZipWriter zip(path);
        for (const std::string& name : nights) {
            zip.add(name + "/eventlog.dat", "night " + name);
            entries.push_back(night(name));
        }
        // The list goes through the program's own serializer, so the receiver parses the same
        // format a real sender writes.
        auto list = KRSchemeData("ruvuzazozu", "Sibling", entries).serialize();
        EXPECT_TRUE(list);
        zip.add("entries.list", std::string(list->begin(), list->end()));
        // A ZIP keeps its directory at the end, so the archive has to be closed before its path is
        // handed to a reader.
        zip.close();
        return path;
    }

    // Gives false when the page has not come up within the limit of 30. It compares the screen's
    // current page id, so it suits pages that stay up, such as "step3" and "failed".
    bool runUntilPage(std::string_view page) {
        return foundation::RunLoop::main().runUntil([&] { return screen->pageId() == page; }, 30);
    }

    // The order matters: the home and the simulated clock are set up before the screen and the
    // manager are built, and are torn down after them.
    testing_support::TemporaryHome home;
    testing_support::SimulatedTime time;
    std::shared_ptr<device::RecordingUrlOpener> opener = std::make_shared<device::RecordingUrlOpener>();
    std::shared_ptr<HeadlessMigrationScreen> screen = std::make_shared<HeadlessMigrationScreen>();
    MigrationManager manager{screen};
};

TEST_F(KRMigrationManagerFlowTest, AReceivedDocumentIsUnpackedAfterTheWaitAndItsNightsMoved) {
    // The folder is left empty on purpose. A night counts as present by its folder alone, so the
    // log file from the document must still be absent at the end.
    fs::create_directories(stat() / "1700000000");
    // The name is free and may hold a space, which has to survive the trip through the URL; a
    // valid archive ending in .zip is refused in the next test.
    fs::path document = writeDocument("any name.tbkx", {"1700000000", "1700086400"});
    double start = time.clock().now();

    ASSERT_TRUE(manager.handleFinishMigrationWithURL(ui::web::fileUrl(document)));
    // The call returns with the import still pending: the page is up, the import is marked as
    // running and the idle timer is held, but nothing has been moved yet.
    EXPECT_EQ(screen->pageId(), "step2");
    EXPECT_TRUE(manager.isImporting());
    // Holds are counted, so the refused second call must not leave one behind, or the count would
    // not be back at 0 after the import.
    EXPECT_EQ(device::IdleTimer::shared().state().holds, 1);
    EXPECT_FALSE(manager.handleFinishMigrationWithURL(ui::web::fileUrl(document))) << "one import at a time";

    ASSERT_TRUE(runUntilPage("step3"));
    // The time is read from the simulated clock. The check is a lower bound because the loop may
    // run past the delay before the page appears.
    EXPECT_GE(time.clock().now() - start, KRMigrationManager::archiveDelay);
    EXPECT_EQ(testing_support::readFileText(stat() / "1700086400" / "eventlog.dat"), "night 1700086400");
    EXPECT_FALSE(fs::exists(stat() / "1700000000" / "eventlog.dat")) << "a night here is never replaced";
    EXPECT_EQ(device::IdleTimer::shared().state().holds, 0);
    EXPECT_FALSE(manager.isImporting());
    EXPECT_TRUE(fs::exists(document)) << "the sender's file is left alone";
    EXPECT_TRUE(fs::is_empty(KRMigrationManager::inboxFolder())) << "the private copy is removed";
}

TEST_F(KRMigrationManagerFlowTest, DocumentsThatAreNotTakenAreRefused) {
    fs::path zip = writeDocument("orvelle.zip", {"1700000000"});
    fs::path folder = home.path() / "Downloads" / "folder.tbkx";
    fs::create_directories(folder);
    // In order: no URL, a valid archive with the wrong extension, a folder with the right one, a
    // file that does not exist, a web address, and a file URL that names a host.
    const std::string refused[] = {
        "",
        ui::web::fileUrl(zip),
        ui::web::fileUrl(folder),
        ui::web::fileUrl(home.path() / "Downloads" / "missing.tbkx"),
        "http://example.com/orvelle.tbkx",
        "file://elsewhere" + (home.path() / "orvelle.tbkx").string(),
    };
    // One manager and one screen serve the whole list, so a page shown by mistake would also make
    // the later cases fail.
    for (const std::string& url : refused) {
        EXPECT_FALSE(manager.handleFinishMigrationWithURL(url)) << url;
        EXPECT_TRUE(screen->pages().empty()) << url;
    }
}

TEST_F(KRMigrationManagerFlowTest, WithoutAScreenToShowTheDocumentIsKeptForLater) {
    screen->setCanPresent(false);
    fs::path document = writeDocument("orvelle.tbkx", {"1700000000"});
    EXPECT_FALSE(manager.handleFinishMigrationWithURL(ui::web::fileUrl(document)));
    EXPECT_FALSE(manager.isImporting());
    // The refused call must leave no copy in the inbox; the document stays where the sender put
    // it.
    EXPECT_FALSE(fs::exists(KRMigrationManager::inboxFolder() / "orvelle.tbkx"));

    screen->setCanPresent(true);
    // The same URL works on the second try because the refusal changed neither the document nor
    // the import state.
    EXPECT_TRUE(manager.handleFinishMigrationWithURL(ui::web::fileUrl(document)));
    EXPECT_TRUE(runUntilPage("step3"));
}

TEST_F(KRMigrationManagerFlowTest, AnImportThatFailsEndsOnTheFailedPage) {
    // The extension is right, so the URL is accepted and the call returns true. The failure comes
    // later, when the archive is read.
    fs::path notZip = home.path() / "Downloads" / "broken.tbkx";
    fs::create_directories(notZip.parent_path());
    std::ofstream(notZip) << "not a zip";
    ASSERT_TRUE(manager.handleFinishMigrationWithURL(ui::web::fileUrl(notZip)));
    ASSERT_TRUE(runUntilPage("failed"));
    // A failed import has to give back the hold and the running mark just as a good one does;
    // otherwise the second import below would be refused.
    EXPECT_EQ(device::IdleTimer::shared().state().holds, 0);
    EXPECT_FALSE(manager.isImporting());

    // A night that cannot be moved into place (its parent is a file here).
    fs::create_directories(home.path() / "Documents");
    // With a plain file where the stat folder belongs, this document unpacks well and fails at the
    // later step, the move.
    std::ofstream(stat()) << "in the way";
    fs::path document = writeDocument("orvelle.tbkx", {"1700000000"});
    ASSERT_TRUE(manager.handleFinishMigrationWithURL(ui::web::fileUrl(document)));
    EXPECT_TRUE(runUntilPage("failed"));
}

TEST_F(KRMigrationManagerFlowTest, TheStartPageIsOfferedOnceWithWhatIsAnnounced) {
    struct Sibling : MigrationManager {
        using MigrationManager::MigrationManager;
        // Says yes to each URL, so the sending program counts as installed although there is none
        // on the test machine.
        bool canOpenURL(const std::string&) const override { return true; }
    };
    testing_support::TemporaryDirectory runtime;
    testing_support::ScopedEnvironment environment;
    // Set before a pasteboard is used, so that the first call looks in an empty runtime folder and
    // finds no announcement from elsewhere.
    environment.set("XDG_RUNTIME_DIR", runtime.path().string());
    Sibling receiver(screen);

    receiver.migrateDataIfNeeded();
    EXPECT_TRUE(screen->pages().empty()) << "nothing announced";

    // This night has no folder in the temporary home. If it had one, there would be nothing left
    // to bring over and no offer to show.
    auto announcement = KRSchemeData("ruvuzazozu", "Sibling", {night("1700000000")}).serialize();
    ASSERT_TRUE(announcement);
    auto pasteboard = device::NamedPasteboard::create("ruvuzazozu");
    ASSERT_TRUE(pasteboard);
    // The same string serves twice, as the pasteboard's name and as the key its data is stored
    // under.
    ASSERT_TRUE(pasteboard->setData("ruvuzazozu", *announcement));
    receiver.migrateDataIfNeeded();
    ASSERT_EQ(screen->pages(), std::vector<std::string>{"start"});
    ASSERT_EQ(screen->data().size(), 1u);
    EXPECT_EQ(screen->data()[0]->title(), "Sibling");

    // The announcement is still there, so what holds the second page back is the one already up.
    // The page list would grow to 2 if it were shown again.
    receiver.migrateDataIfNeeded();
    EXPECT_EQ(screen->pages().size(), 1u) << "a migration screen is up already";
}

TEST_F(KRMigrationManagerFlowTest, RequestingOpensTheSiblingsSchemeOnly) {
    // Of the four requests the first alone may open a URL. The others have a scheme that is not
    // the sibling's, no entries, and a name whose "&" would add a second entry to the query.
    manager.requestMigrationData({night("A"), night("B")}, "ruvuzazozu");
    manager.requestMigrationData({night("C")}, "otherscheme");
    manager.requestMigrationData({}, "ruvuzazozu");
    manager.requestMigrationData({night("D&entry=E")}, "ruvuzazozu");
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"ruvuzazozu://startMigration?entry=A&entry=B"});
    EXPECT_FALSE(device::UrlOpener::canOpen("otherscheme://startMigration?entry=C"));
}

TEST_F(KRMigrationManagerFlowTest, TheLockStateComesFromTheEndpointWithA2xxReply) {
    testing_support::TestHttpServer server;
    struct Case {
        int status;
        std::string body;
        bool locked;
        std::optional<std::string> link;
    };
    // The lock needs a 2xx status and a JSON object whose state is true. The same body with status
    // 500, a state of 0, an array and text that is not JSON each leave the program unlocked and
    // without a link.
    const Case cases[] = {
        {200, R"({"state": true, "links": {"default": "https://example.com/new"}})", true,
         "https://example.com/new"},
        {200, R"({"state": 0})", false, std::nullopt},
        {500, R"({"state": true})", false, std::nullopt},
        {200, R"(["state"])", false, std::nullopt},
        {200, "not json", false, std::nullopt},
    };
    for (const Case& test : cases) {
        // The lock state and the link are read through static methods, so they outlive the
        // manager. Without the reset, the first case would leave the later ones locked.
        foundation::UserDefaults::resetStandardForTesting();
        server.route("/migration/state.php", [&](const testing_support::TestHttpServer::Request&) {
            return testing_support::TestHttpServer::Reply{test.status, test.body, "application/json"};
        });
        testing_support::ScopedEnvironment environment;
        // The setting holds the server's base address with no path; the request must still arrive
        // at the route registered above.
        environment.set("ORVELLE_CONFIG_MigrationStateURL", server.url(""));
        // A new screen for each case starts without a page, so an expected empty page id is not
        // confused with what an earlier case showed.
        auto local = std::make_shared<HeadlessMigrationScreen>();
        MigrationManager lockable(local);
        // The server's list grows over the cases, so the count is taken before the call and the
        // wait is for a larger one.
        std::size_t asked = server.requests().size();
        lockable.checkLockState();
        foundation::RunLoop::main().runUntil([&] { return server.requests().size() > asked; }, 10);
        // The request reaching the server does not mean the reply has been handled. The extra run
        // gives it time, and gives a wrong lock page time to appear.
        foundation::RunLoop::main().runFor(1);
        EXPECT_EQ(MigrationManager::needShowLockScreen(), test.locked) << test.body;
        EXPECT_EQ(local->pageId(), test.locked ? "lock" : "") << test.body;
        EXPECT_EQ(MigrationManager::newAppLink(), test.link) << test.body;
    }
    ASSERT_FALSE(server.requests().empty());
    EXPECT_TRUE(server.requests().back().query.starts_with("app=")) << server.requests().back().query;
}

TEST_F(KRMigrationManagerFlowTest, OnlyAWebLinkToTheNewProgramIsOpened) {
    auto& defaults = foundation::UserDefaults::standard();
    for (const char* link :
         {"file:///etc/passwd", "ruvuzazozu://startMigration?entry=1", "https://example.com/new"}) {
        // The dictionary has the shape of "links" in the server's reply, with the address under
        // "default". Writing it to the defaults directly leaves the server out of this test.
        foundation::Dictionary links;
        links.set("default", foundation::Value(std::string(link)));
        defaults.setObject(KRMigrationManager::appLinksKey, foundation::Value(std::move(links)));
        manager.openNewAppOniTunes();
    }
    // The opener records over the three rounds, so a single address here means that the file link
    // and the sibling's own scheme were both passed over.
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.com/new"});
}

} // namespace
} // namespace orvelle
