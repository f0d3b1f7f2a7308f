/*
 * Checks the receiving side of KRMigrationManager without a screen: processMigrationArchive
 * unpacks a document and reads its list, and importEntries then moves the nights that are missing
 * here into Documents/stat. The second works on the entries the first returns, so they are called
 * in that order. A document is made of archive members and a separately serialized list, which
 * lets a test make the two disagree. The remaining tests cover announcements on a named pasteboard
 * and the URL that asks a sender for its nights.
 */
#include "migration/KRMigrationManager.h"
#include "migration/KRSchemeData.h"
#include "migration/StatEntry.h"
#include "platform/device/NamedPasteboard.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/ZipWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace orvelle {
namespace {

namespace fs = std::filesystem;
using testing_support::ZipWriter;

// Without a folder the source follows the name, as in an honest list. Passing one lets a test pair
// a good name with a bad folder, or the reverse.
std::shared_ptr<KRMigrationEntry> night(const std::string& name, std::string folder = {}) {
    auto entry = std::make_shared<StatEntry>();
    entry->setName(name);
    entry->setSourceRelativeFolder(folder.empty() ? "/Documents/stat/" + name : folder);
    entry->setFileEntries({"/eventlog.dat"});
    return entry;
}

std::string entriesList(std::vector<std::shared_ptr<KRMigrationEntry>> entries) {
    auto data = KRSchemeData("ruvuzazozu", "Sibling", std::move(entries)).serialize();
    EXPECT_TRUE(data);
    // Built from the full range, so zero bytes in the serialized data are kept.
    return std::string(data->begin(), data->end());
}

class KRMigrationManagerTest : public ::testing::Test {
protected:
    fs::path stat() const { return home.path() / "Documents" / "stat"; }
    fs::path documentPath() const { return home.path() / "orvelle.tbkx"; }

    // A document of nights with one "eventlog.dat" each and the list given.
    void writeDocument(const std::vector<std::string>& nights, const std::string& list,
                       const std::function<void(ZipWriter&)>& extra = {}) {
        // The nights decide what is in the archive and the list decides what it claims to hold.
        // Nothing here makes them agree.
        ZipWriter zip(documentPath());
        for (const std::string& name : nights)
            zip.add(name + "/eventlog.dat", "night " + name);
        // Extra members come before the list, so a reader meets them before "entries.list" if it
        // goes through the archive in order.
        if (extra)
            extra(zip);
        zip.add("entries.list", list);
        zip.close();
    }

    // Runs both steps and keeps the names that were moved. "failed" stands for a document that
    // could not be unpacked and cannot be taken for a night, whose names here are numbers.
    std::vector<std::string> importDocument() {
        auto entries = manager.processMigrationArchive(documentPath());
        if (!entries)
            return {"failed"};
        return manager.importEntries(*entries).moved;
    }

    std::vector<std::string> nightsHere() const {
        std::vector<std::string> names;
        std::error_code error;
        // With an error code given, a missing stat folder yields an empty range and not an
        // exception, so "no folder" and "no nights" both give an empty list.
        for (const auto& item : fs::directory_iterator(stat(), error))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::TemporaryHome home;
    KRMigrationManager manager;
};

TEST_F(KRMigrationManagerTest, ImportMovesOnlyTheMissingNightAndTellsSo) {
    fs::create_directories(stat() / "1700000000");
    // The document holds "night 1700000000" for this file, so the text shows later whether the
    // local night was overwritten.
    std::ofstream(stat() / "1700000000" / "eventlog.dat") << "mine";
    writeDocument({"1700000000", "1700086400.5"}, entriesList({night("1700000000"), night("1700086400.5")}));

    // A count and not a flag, so that a notification sent once per entry would be noticed: two
    // entries go in and one notification is expected.
    int posted = 0;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        std::string(KRMigrationManager::didImportDataNotification), nullptr,
        [&](const foundation::Notification&) { ++posted; });

    auto entries = manager.processMigrationArchive(documentPath());
    ASSERT_TRUE(entries) << entries.error().message();
    ASSERT_EQ(entries->size(), 2u);
    fs::path unpacked = KRMigrationManager::unpackFolder() / "1700086400.5";
    // Unpacking points the entry at its new place. The list said "/eventlog.dat"; the entry now
    // has the full path below the unpack folder. Index 1 is the second night, in the order of the
    // list.
    EXPECT_EQ((*entries)[1]->destinationFolder(), unpacked);
    EXPECT_EQ((*entries)[1]->fileEntries(), std::vector<std::string>{(unpacked / "eventlog.dat").string()});

    auto outcome = manager.importEntries(*entries);
    // Both entries were handed in, but the night already here is skipped, and skipping does not
    // count as a failure.
    EXPECT_EQ(outcome.moved, std::vector<std::string>{"1700086400.5"});
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(testing_support::readFileText(stat() / "1700000000" / "eventlog.dat"), "mine");
    EXPECT_EQ(testing_support::readFileText(stat() / "1700086400.5" / "eventlog.dat"), "night 1700086400.5");
    // The folder is moved and not copied, so nothing of this night stays behind in the unpack
    // folder.
    EXPECT_FALSE(fs::exists(unpacked));
}

TEST_F(KRMigrationManagerTest, DamagedDocumentsImportNothing) {
    // A correct list for one night. Cases that use it put the damage in the archive's members
    // instead.
    const std::string good = entriesList({night("1700000000")});
    struct Case {
        const char* what;
        std::function<void()> write;
        bool unpacks; // the document itself is read; only its entries are refused
    };
    // The cases fall into two stages. Those marked false must be stopped while unpacking: bad
    // member paths, a link, a false size, a list that is missing or unreadable, or no archive.
    // Those marked true unpack, and importEntries has to refuse what the list or the unpacked
    // folder contains.
    const Case cases[] = {
        {"a member going up",
         [&] { writeDocument({"1700000000"}, good, [](ZipWriter& z) { z.add("../x", "up"); }); }, false},
        {"an absolute member",
         [&] { writeDocument({"1700000000"}, good, [](ZipWriter& z) { z.add("/tmp/x", "abs"); }); }, false},
        {"a link",
         [&] { writeDocument({}, good, [](ZipWriter& z) { z.addSymbolicLink("1700000000", "/etc"); }); },
         false},
        {"a huge declared size",
         [&] {
             writeDocument({}, good, [](ZipWriter& z) {
                 // Declares 1 << 40 bytes, which is 1,099,511,627,776, for a content of one byte.
                 // The checksum fits the real content, so the size is the one thing that is wrong.
                 z.addLying("1700000000/eventlog.dat", "x", std::uint64_t(1) << 40, ZipWriter::crc("x"));
             });
         },
         false},
        {"no entries.list",
         [&] {
             // Written by hand because writeDocument adds a list to each document.
             ZipWriter zip(documentPath());
             zip.add("1700000000/eventlog.dat", "n");
             zip.close();
         },
         false},
        {"garbage entries.list", [&] { writeDocument({"1700000000"}, "bplist00 garbage"); }, false},
        {"no ZIP at all", [&] { std::ofstream(documentPath()) << "not a zip"; }, false},
        {"a name going up",
         [&] {
             // The folder is a proper one, so the name alone must be enough to refuse the entry.
             writeDocument({"1700000000"},
                           entriesList({night("../1700000000", "/Documents/stat/1700000000")}));
         },
         true},
        {"a folder going up",
         [&] {
             // Begins like a night's folder but resolves to "/Library" after the two steps up, so
             // comparing the beginning of the path would not catch it.
             writeDocument({"1700000000"},
                           entriesList({night("1700000000", "/Documents/stat/../../Library")}));
         },
         true},
        {"a folder elsewhere",
         [&] { writeDocument({"1700000000"}, entriesList({night("1700000000", "/Library/1700000000")})); },
         true},
        {"a name that is no night",
         [&] { writeDocument({"1700000000 copy"}, entriesList({night("1700000000 copy")})); }, true},
        {"a plain entry, not a night",
         [&] {
             // Name and folder are both right; what differs is the type, the base entry in place
             // of a StatEntry.
             auto entry = std::make_shared<KRMigrationEntry>();
             entry->setName("1700000000");
             entry->setSourceRelativeFolder("/Documents/stat/1700000000");
             writeDocument({"1700000000"}, entriesList({entry}));
         },
         true},
        {"a night folder with a folder inside",
         [&] { writeDocument({"1700000000"}, good, [](ZipWriter& z) { z.add("1700000000/more/x", "x"); }); },
         true},
        {"a night that is a file",
         [&] { writeDocument({}, good, [](ZipWriter& z) { z.add("1700000000", "x"); }); }, true},
        {"a night missing from the document", [&] { writeDocument({}, good); }, true},
    };
    for (const Case& test : cases) {
        // Removes the last case's document, so that a case which failed to write its own could not
        // pass on an old one.
        fs::remove(documentPath());
        test.write();
        auto entries = manager.processMigrationArchive(documentPath());
        EXPECT_EQ(bool(entries), test.unpacks) << test.what;
        if (entries) {
            auto outcome = manager.importEntries(*entries);
            EXPECT_TRUE(outcome.moved.empty()) << test.what;
            // A refused entry sets the failure mark, unlike a night that is skipped because it is
            // already here.
            EXPECT_TRUE(outcome.failed) << test.what;
        }
        // The home is shared by the cases, so a night that slipped in would be seen here and in
        // the cases after it.
        EXPECT_TRUE(nightsHere().empty()) << test.what;
        EXPECT_FALSE(fs::exists(home.path() / "Library" / "1700000000")) << test.what;
    }
}

TEST_F(KRMigrationManagerTest, DocumentsAreUnpackedIntoAFreshFolder) {
    fs::create_directories(KRMigrationManager::unpackFolder() / "1700000000");
    // The leftover lies in the folder this document's night unpacks to. If the unpack folder were
    // not emptied first, the file would be moved along with the night.
    std::ofstream(KRMigrationManager::unpackFolder() / "1700000000" / "stale.dat") << "old";
    writeDocument({"1700000000"}, entriesList({night("1700000000")}));
    EXPECT_EQ(importDocument(), std::vector<std::string>{"1700000000"});
    EXPECT_FALSE(fs::exists(stat() / "1700000000" / "stale.dat"));
}

// A receiver of the sibling at "ruvuzazozu", whose installation the test decides.
class ReceivingManager : public KRMigrationManager {
public:
    std::vector<std::string> supportedSchemes() const override { return {"ruvuzazozu"}; }
    bool canOpenURL(const std::string& url) const override {
        // The URL is recorded even when the answer is no. The list is mutable because this method
        // is const.
        asked.push_back(url);
        return senderInstalled;
    }
    bool senderInstalled = true;
    mutable std::vector<std::string> asked;
};

TEST_F(KRMigrationManagerTest, OffersWhatAnInstalledSenderAnnouncesAndIsNotHereYet) {
    testing_support::TemporaryDirectory runtime;
    testing_support::ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", runtime.path().string());
    ReceivingManager receiver;
    // Each call puts new bytes under the same name, so the later steps replace the earlier
    // announcement. The assertions need a function that returns void, which this lambda does.
    auto announce = [](const std::string& bytes) {
        auto pasteboard = device::NamedPasteboard::create("ruvuzazozu");
        ASSERT_TRUE(pasteboard);
        ASSERT_TRUE(pasteboard->setData("ruvuzazozu", foundation::Data(bytes.begin(), bytes.end())));
    };

    EXPECT_TRUE(receiver.availableMigrationData().empty());
    // Looking for an announcement must not create the pasteboard it looks for.
    EXPECT_FALSE(device::NamedPasteboard::find("ruvuzazozu"));

    fs::create_directories(stat() / "1700000000");
    announce(entriesList({night("1700000000"), night("1700086400")}));
    auto offered = receiver.availableMigrationData();
    ASSERT_EQ(offered.size(), 1u);
    // One missing night is enough for an offer, and the offer keeps both entries. The night that
    // is here is sorted out later, at import.
    EXPECT_EQ(offered[0]->entries().size(), 2u);
    // There have been two calls but one question: the first call found no announcement and so
    // never asked whether the sender is installed.
    EXPECT_EQ(receiver.asked, std::vector<std::string>{"ruvuzazozu://test"});

    receiver.senderInstalled = false;
    EXPECT_TRUE(receiver.availableMigrationData().empty());
    receiver.senderInstalled = true;

    // Now both announced nights have a folder here, so the same announcement has nothing left to
    // offer.
    fs::create_directories(stat() / "1700086400");
    EXPECT_TRUE(receiver.availableMigrationData().empty());

    // The night is missing here, so the reason to drop this offer is its scheme, which differs
    // from that of the pasteboard it was found on.
    auto other = KRSchemeData("otherscheme", "Other", {night("1700172800")}).serialize();
    ASSERT_TRUE(other);
    announce(std::string(other->begin(), other->end()));
    EXPECT_TRUE(receiver.availableMigrationData().empty());
    announce("garbage");
    EXPECT_TRUE(receiver.availableMigrationData().empty());
}

TEST(KRMigrationManagerRequestTest, HandshakeNamesTheEntriesInOrder) {
    struct Case {
        std::string scheme;
        std::vector<std::string> names;
        std::optional<std::string> url;
    };
    // Names of letters, digits, dots, underscores and hyphens pass. One bad name spoils the whole
    // request: "A" beside "B&entry=C" gives no URL, not one for "A" alone. An empty name, an empty
    // list, and a scheme that is empty or carries more than a scheme also give none.
    const Case cases[] = {
        {"ruvuzazozu", {"A", "B"}, "ruvuzazozu://startMigration?entry=A&entry=B"},
        {"ruvuzazozu",
         {"1700000000.25", "night_2-b"},
         "ruvuzazozu://startMigration?entry=1700000000.25&entry=night_2-b"},
        {"ruvuzazozu", {}, std::nullopt},
        {"ruvuzazozu", {"A", "B&entry=C"}, std::nullopt},
        {"ruvuzazozu", {"a b"}, std::nullopt},
        {"ruvuzazozu", {""}, std::nullopt},
        {"evil://x?", {"A"}, std::nullopt},
        {"", {"A"}, std::nullopt},
    };
    for (const Case& test : cases) {
        std::vector<std::shared_ptr<KRMigrationEntry>> entries;
        for (const std::string& name : test.names)
            entries.push_back(night(name));
        EXPECT_EQ(KRMigrationManager::startMigrationURL(test.scheme, entries), test.url) << test.scheme;
    }
}

} // namespace
} // namespace orvelle
