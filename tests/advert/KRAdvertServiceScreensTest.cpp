/*
 * Runs a KRAdvertService against a local HTTP server and checks how a downloaded block of screens
 * replaces the set on disk. A check reply names a block id; a new id leads to a load, and the
 * loaded items are built in the background into the screens/ipad folder, the list in screens.kras
 * and the block id in the user defaults. The fixture holds the server and counts image requests
 * and update notifications, and takeBlock() carries one block through all these steps. The tests
 * then compare the service's answers with the files, also after failed steps and with overlapping
 * blocks.
 */
#include "FakeAdvertServer.h"

#include "advert/service/KRAdvertService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

using namespace advert;
using advert_testing::FakeAdvertServer;
using advert_testing::json;
using testing::ElementsAre;
using testing_support::TestHttpServer;
namespace fs = std::filesystem;

namespace {

// A file that cannot be read gives "(missing)", so a comparison fails with a readable text instead
// of dereferencing an empty result.
std::string readText(const fs::path& path) {
    auto bytes = foundation::File::read(path, 1 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(missing)");
}

void writeText(const fs::path& path, const std::string& text) {
    // An ofstream does not create folders, and some tests write into ones that do not exist yet,
    // such as screens/ipad_new.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A screen item of a loaded block, its three images under /img/ID_KIND.
foundation::Dictionary item(const std::string& screenId) {
    // The portrait key is spelled image_portraite, with a final e, while the path and the stored
    // file name use "portrait". The service reads the key in that spelling, so it must stay.
    return foundation::Dictionary{{"id_ad", screenId},
                                  {"title", "Title " + screenId},
                                  {"text", "Text " + screenId},
                                  {"yesbuttonlink", "/go/" + screenId},
                                  {"image_icon", "/img/" + screenId + "_icon"},
                                  {"image_portraite", "/img/" + screenId + "_portrait"},
                                  {"image_landscape", "/img/" + screenId + "_landscape"}};
}

// Wraps the items as a load reply: a list holding one dictionary, with the block id beside its
// adverts.
std::string blockReply(const std::string& blockId, const foundation::Array& items) {
    return foundation::Json::serialize(
               foundation::Array{foundation::Dictionary{{"id_adblock", blockId}, {"adverts", items}}})
        .value();
}

class KRAdvertServiceScreens : public testing::Test {
protected:
    // Serves twelve pictures, three kinds for each of four names. Other ids, such as
    // orvelle_sounds, have no route here, and requests for them do not raise imageRequests.
    KRAdvertServiceScreens() {
        for (const char* name : {"A", "B", "C", "12"})
            for (const char* kind : {"icon", "portrait", "landscape"}) {
                std::string path = std::string("/img/") + name + "_" + kind;
                // The path is captured by value because the handler outlives this loop pass. Its
                // first five characters are "/img/", so /img/A_icon answers "png of A_icon" and a
                // stored file shows which picture it came from.
                fake.server.route(path, [this, path](const TestHttpServer::Request&) {
                    ++imageRequests;
                    return TestHttpServer::Reply{.body = "png of " + path.substr(5),
                                                 .contentType = "image/png"};
                });
            }
    }

    // Serves that block on check and load, runs one check and waits for its build.
    void takeBlock(KRAdvertService& service, const std::string& blockId, const foundation::Array& items) {
        // Both handlers stay installed after this method returns, so they hold copies of the block
        // id and the items rather than references to the parameters.
        fake.onCheck([blockId](const TestHttpServer::Request&) {
            return json(R"([{"id_adblock": ")" + blockId + R"("}])");
        });
        fake.onLoad([=](const TestHttpServer::Request&) { return json(blockReply(blockId, items)); });
        service.checkScreens();
        // The order of the waits matters: the build starts from the load reply, so the requests
        // must end before there is a build to wait for. Image downloads belong to the build and
        // are not covered by this first wait.
        service.waitUntilAllRequestsFinished();
        service.waitUntilScreensBuilt();
    }

    // Keeps the order of the set. No set at all gives an empty list, and a screen without an id
    // shows as "-", so it still takes up its place in a comparison.
    static std::vector<std::string> ids(KRAdvertService& service) {
        std::vector<std::string> found;
        for (const auto& screen : service.screens().value_or(std::vector<std::shared_ptr<KRASScreen>>{}))
            found.push_back(screen->screenId().value_or("-"));
        return found;
    }
    // Lists the names directly inside a folder, subfolders included, which lets the tests also use
    // it on the screens and data directories.
    static std::vector<std::string> imageFiles(const fs::path& folder) {
        std::vector<std::string> names;
        // With an error code, a missing folder yields an empty list instead of an exception.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to make ElementsAre
        // usable.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads the user defaults directly, so the tests see what was stored rather than what a
    // service holds in memory.
    static std::optional<std::string> storedBlockId() {
        return foundation::UserDefaults::standard().stringForKey("KRASLastBlockId");
    }

    FakeAdvertServer fake;
    std::atomic<int> imageRequests = 0;
    // Atomic because the observer below runs away from the main thread while the tests read the
    // values there.
    std::atomic<int> updates = 0;
    std::atomic<bool> updatedOnMainThread = false;
    // Declared after the counters its callback writes, so it is created after them and destroyed
    // before them.
    foundation::Observation updated = foundation::NotificationCenter::defaultCenter().addObserver(
        KRAdvertService::didUpdateScreensNotification, nullptr, [this](const foundation::Notification&) {
            ++updates;
            if (foundation::RunLoop::isMainThread())
                updatedOnMainThread = true;
        });
};

TEST_F(KRAdvertServiceScreens, TheFirstBlockMovesTheSetIntoTheDataDirectory) {
    const fs::path bundle = foundation::Bundle::main().resourcePath();
    // Taken before the service exists, to show later that the build added nothing to the bundle
    // and removed nothing from it.
    const auto bundleBefore = imageFiles(bundle);
    KRAdvertService service;
    // Until a block is built, the service works from the bundle; the same call gives the data
    // directory afterwards.
    EXPECT_EQ(service.screenBasePath(), bundle);
    takeBlock(service, "1", {item("A"), item("B")});

    EXPECT_EQ(service.screenBasePath(), KRAdvertService::dataDirectory());
    EXPECT_EQ(service.screensPath(), KRAdvertService::dataDirectory() / "screens/ipad");
    EXPECT_THAT(ids(service), ElementsAre("A", "B"));
    auto a = service.screens()->front();
    EXPECT_EQ(a->title(), "Title A");
    // The item's link is the bare path /go/A; the service puts its base address in front.
    EXPECT_EQ(a->url(), KRAdvertService::baseUrl() + "/go/A");
    EXPECT_EQ(a->icon(), "A_icon.png");
    EXPECT_EQ(a->portrait(), "A_portrait.png");
    EXPECT_EQ(a->landscape(), "A_landscape.png");
    EXPECT_EQ(readText(service.screensPath() / "A_portrait.png"), "png of A_portrait");
    EXPECT_THAT(imageFiles(service.screensPath()),
                ElementsAre("A_icon.png", "A_landscape.png", "A_portrait.png", "B_icon.png",
                            "B_landscape.png", "B_portrait.png"));
    // With ipad as the single entry, no working folder of the build is left beside it.
    EXPECT_THAT(imageFiles(KRAdvertService::dataDirectory() / "screens"), ElementsAre("ipad"));
    EXPECT_EQ(storedBlockId(), "1");
    EXPECT_EQ(updates, 1);
    // The notification is posted on the building thread, so an observer that touches main thread
    // state has to switch threads itself.
    EXPECT_FALSE(updatedOnMainThread);
    EXPECT_EQ(imageFiles(bundle), bundleBefore) << "the bundle is never changed";

    KRAdvertService restarted; // the downloaded set for good
    EXPECT_EQ(restarted.screenBasePath(), KRAdvertService::dataDirectory());
    EXPECT_EQ(restarted.lastBlockId(), "1");
}

TEST_F(KRAdvertServiceScreens, KeptScreensKeepTheirRecordAndImagesNewOnesAreFetchedGoneOnesLeave) {
    KRAdvertService service;
    takeBlock(service, "1", {item("A"), item("C")});
    // Replaces the downloaded icon with a different text, so that a second download of it would
    // show up as "png of A_icon".
    writeText(service.screensPath() / "A_icon.png", "A's icon as it was");
    // Six at this point, three images each for A and C. The second block raises it to nine, and
    // the difference of three belongs to B.
    const int fetched = imageRequests;

    foundation::Dictionary changedA = item("A");
    changedA.set("title", "A renamed");
    // Puts the new B ahead of the kept A and leaves out C: the set must follow the order of the
    // new block, and C's files must go with its record.
    takeBlock(service, "2", {item("B"), changedA});
    EXPECT_THAT(ids(service), ElementsAre("B", "A"));
    EXPECT_EQ(service.screens()->back()->title(), "Title A") << "a kept record is not refreshed";
    EXPECT_EQ(imageRequests - fetched, 3) << "only B's images";
    EXPECT_EQ(readText(service.screensPath() / "A_icon.png"), "A's icon as it was");
    EXPECT_THAT(imageFiles(service.screensPath()),
                ElementsAre("A_icon.png", "A_landscape.png", "A_portrait.png", "B_icon.png",
                            "B_landscape.png", "B_portrait.png"));
    EXPECT_THAT(imageFiles(KRAdvertService::dataDirectory() / "screens"), ElementsAre("ipad"));
    EXPECT_EQ(storedBlockId(), "2");
}

TEST_F(KRAdvertServiceScreens, TheBlockIdIsComparedAsTextAndTheSameIdLoadsNothing) {
    KRAdvertService service;
    // The id arrives as the number 12 here and as the text "12" further down. Both must count as
    // the same block, or each change of type would download the set again.
    fake.onCheck([](const TestHttpServer::Request&) { return json(R"([{"id_adblock": 12}])"); });
    fake.onLoad([](const TestHttpServer::Request&) {
        return json(
            R"([{"id_adblock": 12, "adverts": [{"id_ad": 12, "image_portraite": "/img/12_portrait"}]}])");
    });
    service.checkScreens();
    service.waitUntilAllRequestsFinished();
    service.waitUntilScreensBuilt();
    EXPECT_EQ(storedBlockId(), "12");
    ASSERT_THAT(ids(service), ElementsAre("12"));
    // The numeric id_ad also becomes text before it is used as the stem of the file name.
    EXPECT_EQ(service.screens()->front()->portrait(), "12_portrait.png");
    EXPECT_EQ(fake.loads().size(), 1u);

    fake.onCheck([](const TestHttpServer::Request&) { return json(R"([{"id_adblock": "12"}])"); });
    service.checkScreens();
    service.waitUntilAllRequestsFinished();
    EXPECT_EQ(fake.loads().size(), 1u);
    EXPECT_THAT(fake.checks().back().query, testing::HasSubstr("&ad_type=3&onlyid=1"));

    // An empty list, an entry without an id and a dictionary outside a list name no block. The
    // last one carries the unseen id 13, so it would cause a load if bare dictionaries were
    // accepted.
    for (const char* reply : {"[]", R"([{"other": 1}])", R"({"id_adblock": "13"})"}) {
        fake.onCheck([reply](const TestHttpServer::Request&) { return json(reply); });
        service.checkScreens();
        service.waitUntilAllRequestsFinished();
        EXPECT_EQ(fake.loads().size(), 1u) << reply;
    }
}

TEST_F(KRAdvertServiceScreens, ImagesComeOnlyFromTheServiceForIdsFitForFileNames) {
    // One byte above the limit, the smallest body that must be refused.
    fake.server.route("/img/big", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = std::string(KRAdvertService::maximumScreenImageBytes + 1, 'x')};
    });
    fake.server.route("/img/missing", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.status = 404, .body = "no"};
    });
    KRAdvertService service;
    takeBlock(service, "1",
              {foundation::Dictionary{{"id_ad", "A"},
                                      {"image_icon", "@127.0.0.2/img/A_icon"},
                                      {"image_portraite", "/img/big"},
                                      {"image_landscape", "/img/missing"}},
               foundation::Dictionary{{"id_ad", "B"},
                                      {"image_icon", "http://127.0.0.2/img/B_icon"},
                                      {"image_portraite", "/img/B_portrait"},
                                      {"image_landscape", 5}},
               item("../C"), item("C/D"), foundation::Value("not an item"), item("C")});
    // Six items give five screens: the text is skipped, while a screen whose images are refused
    // stays in the set.
    EXPECT_THAT(ids(service), ElementsAre("A", "B", "../C", "C/D", "C"));
    const auto set = service.screens().value();
    // A loses all three images: the first points to another host, the second is too large and the
    // third answers 404.
    EXPECT_FALSE(set[0]->icon() || set[0]->portrait() || set[0]->landscape());
    EXPECT_FALSE(set[1]->icon());
    EXPECT_EQ(set[1]->portrait(), "B_portrait.png");
    EXPECT_FALSE(set[2]->icon() || set[2]->portrait() || set[3]->icon());
    EXPECT_EQ(set[2]->title(), "Title ../C");
    EXPECT_THAT(imageFiles(service.screensPath()),
                ElementsAre("B_portrait.png", "C_icon.png", "C_landscape.png", "C_portrait.png"));
    EXPECT_THAT(imageFiles(KRAdvertService::dataDirectory()),
                ElementsAre("screens", "screens.kras")); // nothing beside the folder
}

TEST_F(KRAdvertServiceScreens, LeftoversOfAnEarlierRunAreClearedFirst) {
    KRAdvertService service;
    takeBlock(service, "1", {item("A")});
    // Puts files into both working folders as an interrupted build could leave them. If ipad_old
    // were taken for the current set, A's icon would read "stale" after the next block.
    writeText(KRAdvertService::dataDirectory() / "screens/ipad_new/stale.png", "stale");
    writeText(KRAdvertService::dataDirectory() / "screens/ipad_old/A_icon.png", "stale");
    takeBlock(service, "2", {item("B"), item("A")});
    EXPECT_THAT(ids(service), ElementsAre("B", "A"));
    EXPECT_THAT(imageFiles(KRAdvertService::dataDirectory() / "screens"), ElementsAre("ipad"));
    EXPECT_EQ(readText(service.screensPath() / "A_icon.png"), "png of A_icon");
    EXPECT_EQ(storedBlockId(), "2");
}

TEST_F(KRAdvertServiceScreens, AFailedStepLeavesTheSetTheFolderAndTheStoredIdAsTheyWere) {
    // A way to make one step fail, paired with the way to undo it. The original file or folder is
    // set aside under another name, so mending restores it unchanged.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    const fs::path data = KRAdvertService::dataDirectory();
    const Case cases[] = {
        {"the list cannot be saved",
         [&] {
             fs::rename(data / "screens.kras", data / "kept.kras");
             // A directory that is not empty now has the list's name, so no file can be written or
             // renamed to that path.
             fs::create_directories(data / "screens.kras/x");
         },
         [&] {
             fs::remove_all(data / "screens.kras");
             fs::rename(data / "kept.kras", data / "screens.kras");
         }},
        {"the new folder cannot be made",
         [&] {
             fs::rename(data / "screens", data / "kept");
             // With a plain file named screens, the file system refuses to create any folder below
             // that path.
             writeText(data / "screens", "a file");
         },
         [&] {
             fs::remove(data / "screens");
             fs::rename(data / "kept", data / "screens");
         }},
    };
    KRAdvertService service;
    takeBlock(service, "1", {item("A")});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.spoil();
        // Building block 1 has already posted an update, so the count starts again before the
        // expected zero.
        updates = 0;
        takeBlock(service, "2", {item("B")});
        // Mended before the checks, because they read the list and the folder under their usual
        // names.
        test.mend();
        EXPECT_EQ(updates, 0);
        EXPECT_EQ(storedBlockId(), "1");
        EXPECT_THAT(ids(service), ElementsAre("A"));
        EXPECT_THAT(imageFiles(service.screensPath()),
                    ElementsAre("A_icon.png", "A_landscape.png", "A_portrait.png"));
        EXPECT_THAT(imageFiles(data / "screens"), ElementsAre("ipad"));
        // The same run does not load that block again; the next start does.
        service.checkScreens();
        service.waitUntilAllRequestsFinished();
        KRAdvertService restarted;
        EXPECT_EQ(restarted.lastBlockId(), "1");
    }
}

TEST_F(KRAdvertServiceScreens, ASecondBlockWhileOneBuildsIsBuiltAfterItAndWins) {
    fake.server.route("/img/slow", [](const TestHttpServer::Request&) {
        // Holds the reply until releaseStalls(), which keeps the first build unfinished for as
        // long as the test needs.
        return TestHttpServer::Reply{.body = "slow picture", .stallAfter = 0};
    });
    foundation::Dictionary slow{{"id_ad", "S"}, {"image_icon", "/img/slow"}};
    KRAdvertService service;
    fake.onCheck([](const TestHttpServer::Request&) { return json(R"([{"id_adblock": "1"}])"); });
    fake.onLoad([&](const TestHttpServer::Request&) { return json(blockReply("1", {slow})); });
    service.checkScreens();
    service.waitUntilAllRequestsFinished();
    // Waits until the picture has been requested. Without this the second block could arrive
    // before the first build had begun, and nothing would overlap.
    ASSERT_TRUE(advert_testing::runMainLoopUntil([&] {
        for (const auto& request : fake.server.requests())
            if (request.path == "/img/slow")
                return true;
        return false;
    }));
    fake.onCheck([](const TestHttpServer::Request&) { return json(R"([{"id_adblock": "2"}])"); });
    fake.onLoad([](const TestHttpServer::Request&) { return json(blockReply("2", {item("B")})); });
    service.checkScreens();
    service.waitUntilAllRequestsFinished();
    // /img/slow has its own route and is not counted, so zero means that none of B's images has
    // been requested yet.
    EXPECT_EQ(imageRequests, 0) << "the second build waits for the first";
    fake.server.releaseStalls();
    service.waitUntilScreensBuilt();
    EXPECT_THAT(ids(service), ElementsAre("B"));
    EXPECT_THAT(imageFiles(service.screensPath()),
                ElementsAre("B_icon.png", "B_landscape.png", "B_portrait.png"));
    EXPECT_EQ(storedBlockId(), "2");
    // One update for each block: the first build is completed and then replaced, not dropped.
    EXPECT_EQ(updates, 2);
}

TEST_F(KRAdvertServiceScreens, OnTheMainThreadABuildDoesNothing) {
    KRAdvertService service;
    const auto shipped = ids(service);
    // The call returns without building on the main thread, where the image downloads would block
    // it. The set, the request count and the data directory show that nothing was done.
    service.processScreenItemsInBackground({item("A")});
    EXPECT_EQ(ids(service), shipped);
    EXPECT_EQ(imageRequests, 0);
    EXPECT_FALSE(fs::exists(KRAdvertService::dataDirectory() / "screens"));

    // The build runs on the calling thread, so the result is there once the thread has been
    // joined, with no further wait.
    std::thread([&] { service.processScreenItemsInBackground({item("A")}); }).join();
    EXPECT_THAT(ids(service), ElementsAre("A"));
}

TEST_F(KRAdvertServiceScreens, TheShippedSetServesUntilABlockKeepsItsScreensOutOfTheBundle) {
    const fs::path bundle = foundation::Bundle::main().resourcePath();
    KRAdvertService service;
    EXPECT_EQ(service.screensPath(), bundle / "screens/ipad");
    ASSERT_THAT(ids(service), ElementsAre("orvelle_night", "orvelle_sounds", "orvelle_chart"));
    const auto shipped = service.screens().value();
    for (const auto& screen : shipped) {
        EXPECT_TRUE(screen->title() && screen->text());
        EXPECT_FALSE(screen->url());
        // The name is tested before it is dereferenced, so a shipped screen without an image fails
        // the check instead of crashing.
        for (const auto& name : {screen->icon(), screen->portrait(), screen->landscape()})
            EXPECT_TRUE(name && fs::is_regular_file(service.screensPath() / *name)) << name.value_or("none");
    }
    const std::string shippedPortrait = readText(bundle / "screens/ipad/orvelle_sounds_portrait.png");

    // orvelle_sounds is in the shipped set, so it counts as kept: its record and images come from
    // the bundle, and the title in this item is ignored.
    takeBlock(service, "1", {item("A"), item("orvelle_sounds")});
    EXPECT_THAT(ids(service), ElementsAre("A", "orvelle_sounds"));
    EXPECT_EQ(imageRequests, 3) << "only A's images are fetched";
    EXPECT_EQ(readText(service.screensPath() / "orvelle_sounds_portrait.png"), shippedPortrait);
    EXPECT_EQ(service.screens()->back()->title(), "Sounds to fall asleep and wake to");
    // Still in the bundle after the build: kept images are copied out, not moved.
    EXPECT_TRUE(fs::is_regular_file(bundle / "screens/ipad/orvelle_sounds_portrait.png"));
    EXPECT_TRUE(fs::is_regular_file(bundle / "screens.kras"));
}

TEST_F(KRAdvertServiceScreens, TheShippedFolderIsCopiedOutOnlyWhenNoneIsThere) {
    const fs::path shipped = foundation::Bundle::main().resourcePath() / "screens/ipad";
    KRAdvertService::checkOnExistingScreens();
    EXPECT_EQ(imageFiles(KRAdvertService::dataScreensPath()), imageFiles(shipped));
    EXPECT_EQ(readText(KRAdvertService::dataScreensPath() / "orvelle_chart_icon.png"),
              readText(shipped / "orvelle_chart_icon.png"));

    // Removes one file but leaves the folder. The second call must stop at the existing folder and
    // not fill the gap, since a downloaded set may lack shipped files on purpose.
    fs::remove(KRAdvertService::dataScreensPath() / "orvelle_chart_icon.png");
    KRAdvertService::checkOnExistingScreens();
    EXPECT_FALSE(fs::exists(KRAdvertService::dataScreensPath() / "orvelle_chart_icon.png"));
}

} // namespace
