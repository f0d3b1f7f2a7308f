/*
 * Runs KRLoadingManager against a test HTTP server through complete, interrupted, failing, queued
 * and replaced downloads. The fixture records four kinds of loading notification in one vector,
 * and the tests compare that record with the server's request list and the files on disk. A test
 * sets up a route, adds a loader, then calls settle(), which runs the main loop until enough
 * downloads have ended. Look into the record after such a wait, not before.
 */
#include "packs/loaders/KRLoadingManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "tests/packs/MainLoopWait.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using foundation::Notification;
using packs::KRLoadingManager;
using testing_support::TestHttpServer;
namespace fs = std::filesystem;

namespace {

// The 1000 bytes keep the numbers in the tests simple: half is 500, and the whole is bytes
// 0-999/1000. The letters repeat only every 26 bytes, so a resumed file joined one byte too early
// or too late no longer equals the original.
std::string archiveBody() {
    std::string body;
    for (int i = 0; i < 1000; ++i)
        body += static_cast<char>('a' + i % 26);
    return body;
}

// Members are destroyed in reverse order of declaration: the observations go before the vector
// their callbacks write to, and the registry before the server and the home folder it works with.
// Keep that order when adding members.
struct KRLoadingManagerTest : testing::Test {
    testing_support::TemporaryHome home;
    TestHttpServer server;
    KRLoadingManager registry;
    std::vector<Notification> notifications;
    std::vector<foundation::Observation> observations;
    const std::string body = archiveBody();

    KRLoadingManagerTest() {
        for (const char* name :
             {KRLoadingManager::didReceiveDataNotification, KRLoadingManager::didReceiveResponseNotification,
              KRLoadingManager::didFailNotification, KRLoadingManager::didFinishNotification})
            observations.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const Notification& n) { notifications.push_back(n); }));
    }

    fs::path destination(const std::string& name) const { return home.path() / "content" / name; }

    // The false leaves the start to the test, so the time-out is set before the first request. The
    // file gets the bare loader name: add("pack", "/pack.zip") ends in content/pack.
    std::shared_ptr<packs::KRItemLoader> add(const std::string& name, const std::string& path,
                                             double timeout = 10) {
        auto loader = registry.addLoaderWithName(name, destination(name), server.url(path), false);
        loader->request().timeout = timeout;
        return loader;
    }

    // Waits until every loader has ended (finished or failed for good).
    bool settle(std::size_t ends) {
        // The number is a total since the last clear(), not an increase, so a second wait in the
        // same test needs a higher one. Failures count as well as finishes, which is why callers
        // check afterwards which kind of end they got.
        return packs_testing::runMainLoopUntil([&] {
            return count(KRLoadingManager::didFinishNotification) +
                       count(KRLoadingManager::didFailNotification) >=
                   ends;
        });
    }

    std::size_t count(std::string_view name) const {
        return std::count_if(notifications.begin(), notifications.end(),
                             [&](const Notification& n) { return n.name == name; });
    }

    std::vector<double> progress(const std::string& loader) const {
        std::vector<double> values;
        for (const auto& n : notifications)
            if (n.name == KRLoadingManager::didReceiveDataNotification &&
                n.userInfo["name"].stringValue() == loader)
                values.push_back(n.userInfo["progress"].doubleValue());
        return values;
    }

    // Searches from the newest back and gives nullptr when the name was not posted. The pointer
    // leads into the vector, so another recorded notification or a clear() can invalidate it; use
    // it before the main loop runs again.
    const Notification* last(std::string_view name) const {
        for (auto it = notifications.rbegin(); it != notifications.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
};

} // namespace

TEST_F(KRLoadingManagerTest, MovesACompleteDownloadToItsPlaceAndReportsItsProgress) {
    server.route("/pack.zip", [&](const auto&) { return TestHttpServer::Reply{.body = body}; });
    auto loader = registry.addLoaderWithName("pack", destination("pack.zip"), server.url("/pack.zip"), true);
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(count(KRLoadingManager::didFinishNotification), 1u);
    EXPECT_EQ(testing_support::readFileText(destination("pack.zip")), body);
    auto values = progress("pack");
    ASSERT_FALSE(values.empty());
    EXPECT_DOUBLE_EQ(values.back(), 1.0) << "the data notification before the finish";
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(registry.loaderWithName("pack"), nullptr) << "an ended loader leaves the registry";
    EXPECT_FALSE(fs::exists(loader->filePath()));
}

TEST_F(KRLoadingManagerTest, ResumesAnInterruptedDownloadFromWhatItHas) {
    int replies = 0;
    server.route("/pack.zip", [&](const auto&) {
        // The first reply stops half-way; the request's time-out ends it.
        if (replies++ == 0)
            return TestHttpServer::Reply{.body = body, .stallAfter = body.size() / 2};
        return TestHttpServer::Reply{.body = body};
    });
    add("pack", "/pack.zip", 1)->start();
    ASSERT_TRUE(settle(1));
    ASSERT_EQ(count(KRLoadingManager::didFinishNotification), 1u);
    EXPECT_EQ(testing_support::readFileText(destination("pack")), body);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Range"), "");
    // Half of the body is 500 bytes, offsets 0 to 499, so the second request has to ask from
    // offset 500.
    EXPECT_EQ(requests[1].header("Range"), "bytes=500-");
    auto values = progress("pack");
    // The first reply brings progress to 500 / 1000 = 0.5 at most, so a higher value must come
    // from the resumed request. Had the count started again at zero, the values would drop there
    // and is_sorted would fail.
    auto resumed = std::find_if(values.begin(), values.end(), [](double v) { return v > 0.5; });
    ASSERT_NE(resumed, values.end());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "progress goes on from half-way";
}

TEST_F(KRLoadingManagerTest, GivesUpOnServersThatBringNothingNew) {
    struct Case {
        const char* name;
        TestHttpServer::Handler handler;
        // Counts the first request too: 3 stands for the first and two more tries, 1 for giving up
        // at once.
        std::size_t requests;
        std::string error; // "" when the failure carries none
    };
    const std::string whole = body;
    const Case cases[] = {
        {"missing",
         [](const auto&) { return TestHttpServer::Reply{.status = 404, .body = "<html>gone</html>"}; }, 1,
         "HTTP status 404"},
        // Without a length no finish counts; a resume gets the whole body again, which
        // brings the scratch file no further.
        {"no length", [&](const auto&) { return TestHttpServer::Reply{.body = whole, .chunked = true}; }, 3,
         ""},
        {"another part on resume",
         [&](const auto& request) {
             // The first request has no Range and gets 100 bytes before the stall. The resume is
             // then answered with a 206 that announces bytes 0-999 rather than a part from offset
             // 100, and the loader has to refuse it.
             if (request.header("Range").empty())
                 return TestHttpServer::Reply{.body = whole, .stallAfter = 100};
             return TestHttpServer::Reply{
                 .status = 206, .body = whole, .headers = {{"Content-Range", "bytes 0-999/1000"}}};
         },
         3, "part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, settle(1) would return at once because of the failure recorded by the case
        // before.
        notifications.clear();
        TestHttpServer local;
        local.route("/pack.zip", c.handler);
        auto loader = registry.addLoaderWithName(c.name, destination(c.name), local.url("/pack.zip"), false);
        loader->request().timeout = 1;
        loader->start();
        ASSERT_TRUE(settle(1));
        EXPECT_EQ(count(KRLoadingManager::didFinishNotification), 0u);
        const Notification* failed = last(KRLoadingManager::didFailNotification);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->userInfo["name"].stringValue(), c.name);
        if (c.error.empty())
            EXPECT_FALSE(failed->userInfo.contains("error"));
        else
            EXPECT_THAT(failed->userInfo["error"].stringValue(), testing::HasSubstr(c.error));
        EXPECT_EQ(local.requests().size(), c.requests);
        EXPECT_FALSE(fs::exists(destination(c.name)));
        EXPECT_EQ(registry.loaderWithName(c.name), nullptr);
    }
}

TEST_F(KRLoadingManagerTest, RunsAutomaticDownloadsOneAfterTheOther) {
    server.route("/first.zip", [&](const auto&) { return TestHttpServer::Reply{.body = body}; });
    server.route("/second.zip", [&](const auto&) { return TestHttpServer::Reply{.body = "second"}; });
    // Automatic mode is started with the first loader; the second one finds it running and is
    // picked up without another startAutoMode().
    for (const char* name : {"first", "second"}) {
        auto loader = add(name, std::string("/") + name + ".zip");
        loader->setAutoLoading(true);
        loader->start(); // an automatic loader waits for the registry
        if (registry.autoModeState() != KRLoadingManager::autoModeRunning)
            registry.startAutoMode();
    }
    ASSERT_TRUE(settle(2));
    // Data notifications are left out because their number depends on how the bytes arrive. The
    // second response coming after the first finish shows that the downloads do not overlap.
    std::vector<std::string> order;
    for (const auto& n : notifications)
        if (n.name != KRLoadingManager::didReceiveDataNotification)
            order.push_back(n.userInfo["name"].stringValue() + " " + n.name);
    EXPECT_THAT(order, testing::ElementsAre("first KRLoadingManagerDidReceiveResponseNotification",
                                            "first KRLoadingManagerDidFinishNotification",
                                            "second KRLoadingManagerDidReceiveResponseNotification",
                                            "second KRLoadingManagerDidFinishNotification"));
    EXPECT_EQ(testing_support::readFileText(destination("second")), "second");
    EXPECT_EQ(registry.autoModeState(), KRLoadingManager::autoModeStopped);
}

TEST_F(KRLoadingManagerTest, AReplacedLoaderIsCancelledAndTheNextAutomaticOneStarts) {
    server.route("/stalls.zip",
                 [&](const auto&) { return TestHttpServer::Reply{.body = body, .stallAfter = 100}; });
    server.route("/pack.zip", [&](const auto&) { return TestHttpServer::Reply{.body = body}; });
    // The long time-out keeps the stalled download from failing by itself, so only the replacement
    // can end it.
    auto replaced = add("pack", "/stalls.zip", 3600);
    replaced->setAutoLoading(true);
    registry.startAutoMode();
    ASSERT_TRUE(packs_testing::runMainLoopUntil(
        [&] { return count(KRLoadingManager::didReceiveDataNotification) > 0; }));

    auto replacement =
        std::make_shared<packs::KRItemLoader>("pack", destination("pack"), server.url("/pack.zip"));
    replacement->setAutoLoading(true);
    // The equal name makes this a replacement. The main loop does not run before the next two
    // checks, so the cancel and the swap must be complete when addLoader() returns.
    registry.addLoader(replacement);
    EXPECT_FALSE(replaced->isLoading());
    EXPECT_EQ(registry.loaderWithName("pack"), replacement);
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(count(KRLoadingManager::didFinishNotification), 1u);
    // Both loaders are called "pack", so only the sender tells which of them finished.
    EXPECT_EQ(last(KRLoadingManager::didFinishNotification)->object, replacement.get());
    EXPECT_EQ(testing_support::readFileText(destination("pack")), body);
}
