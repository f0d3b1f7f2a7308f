/*
 * Runs downloads and unpackings against a content server process that can be told to misbehave.
 * download() sends one request through a KRLoadingManager of its own and gathers progress, end and
 * error from its notifications while the main loop runs; ranges() asks the server afterwards which
 * Range headers it saw. The loader test first fetches a copy without faults and measures the
 * faulty downloads against it. The unzip test feeds downloaded archives to the task queue and
 * checks the error that comes back.
 */
#include "packs/loaders/KRLoadingManager.h"
#include "packs/tasks/TaskQueue.h"
#include "packs/tasks/UnzipTask.h"
#include "tests/packs/UnzipOnQueue.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/packs/MainLoopWait.h"
#include "tests/support/ContentServerProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using foundation::Notification;
using foundation::Value;
using packs::KRLoadingManager;
using testing::HasSubstr;
using testing_support::ContentServerProcess;
namespace fs = std::filesystem;

namespace {

constexpr const char* archivePath = "/archives/org.orvelle.alarm.pack.ocean.zip";

struct Download {
    bool finished = false;
    // Stays without a value until a failure is reported, so "no failure" and "a failure without a
    // text" remain apart.
    std::optional<std::string> error; // set on a failure; "" when it carried none
    std::vector<double> progress;
};

// One automatic download through a registry of its own, to its end.
Download download(const std::string& url, const fs::path& destination) {
    KRLoadingManager registry;
    Download result;
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Declared after result, which the callbacks write to by reference, and therefore destroyed
    // before it.
    std::vector<foundation::Observation> observations;
    // Observers are in place before the registry starts, so no notification of this download is
    // missed. The null sender means posts are not filtered by who sent them.
    observations.push_back(
        center.addObserver(KRLoadingManager::didReceiveDataNotification, nullptr, [&](const Notification& n) {
            result.progress.push_back(n.userInfo["progress"].doubleValue());
        }));
    observations.push_back(center.addObserver(KRLoadingManager::didFinishNotification, nullptr,
                                              [&](const Notification&) { result.finished = true; }));
    observations.push_back(
        center.addObserver(KRLoadingManager::didFailNotification, nullptr,
                           [&](const Notification& n) { result.error = n.userInfo["error"].stringValue(); }));
    auto loader = registry.addLoaderWithName("pack", destination, url, false);
    // Must stay below the 3 of the "stall=3" fault, or that case would no longer run into the
    // time-out it is about.
    loader->request().timeout = 1;
    loader->setAutoLoading(true);
    registry.startAutoMode();
    // Tests whether an error is present, not whether it has a text, so a failure carrying "" ends
    // the wait too.
    EXPECT_TRUE(packs_testing::runMainLoopUntil([&] { return result.finished || result.error; }));
    return result;
}

// The Range headers the server saw for the archive, in order.
std::vector<std::string> ranges(const ContentServerProcess& server) {
    std::vector<std::string> found;
    auto requests = foundation::Json::parse(server.requestsJson());
    // A reply that cannot be parsed leaves the list empty, which the caller notices as too few
    // requests.
    if (requests && requests->array())
        for (const Value& request : *requests->array())
            if (request["path"].stringValue() == archivePath)
                found.push_back(request["range"].stringValue());
    return found;
}

} // namespace

TEST(KRFileLoader, DownloadsFromTheContentServerThroughEachFault) {
    testing_support::TemporaryHome home;
    // Kept in memory because the tables below need its size and the comparisons its bytes.
    std::string reference;
    {
        // This server runs without faults and ends with the block, before the faulty ones start.
        ContentServerProcess server;
        ASSERT_TRUE(server.started());
        Download plain = download(server.url(archivePath), home.path() / "reference.zip");
        ASSERT_TRUE(plain.finished);
        reference = testing_support::readFileText(home.path() / "reference.zip");
    }
    struct Case {
        std::vector<std::string> faults;
        bool finishes;
        std::vector<std::string> ranges; // of the first requests ("" none); empty: not checked
        std::string error;               // of a failure; "" when it carries none
    };
    // The expected ranges come from the size of the reference. Were it 6000 bytes, "no-length"
    // would resume at 6000 (everything is there, but not known to be whole), "stall=3" at 3000
    // (half was sent) and "short" at 5999 (one byte is lacking).
    const Case cases[] = {
        {{"missing"}, false, {""}, "HTTP status 404"},
        {{"status=500"}, false, {""}, "HTTP status 500"},
        // Without a length no body counts as whole: resumed (and sent whole again) until the
        // loader gives up.
        {{"no-length"}, false, {"", "bytes=" + std::to_string(reference.size()) + "-"}, ""},
        {{"ignore-range"}, true, {""}, ""},
        // Silent for longer than the request's time-out: resumed where the scratch file ends.
        {{"stall=3"}, true, {"", "bytes=" + std::to_string(reference.size() / 2) + "-"}, ""},
        {{"drop-once=1000"}, true, {"", "bytes=1000-"}, ""},
        // The resumed reply starts over with the whole body, which replaces the scratch file.
        {{"drop-once=1000", "ignore-range"}, true, {"", "bytes=1000-"}, ""},
        // Every reply one byte short: resumed from the last byte until the loader gives up.
        {{"short"},
         false,
         {"", "bytes=" + std::to_string(reference.size() - 1) + "-"},
         "transfer closed with 1 bytes remaining"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.faults));
        std::vector<std::string> arguments;
        // Each fault takes two arguments, so {"drop-once=1000", "ignore-range"} becomes four.
        for (const std::string& fault : c.faults) {
            arguments.push_back("--fault");
            arguments.push_back(fault);
        }
        // A new process for every case, so the request log read by ranges() holds this case's
        // requests alone.
        ContentServerProcess server(arguments);
        ASSERT_TRUE(server.started());
        // The same path in each case. "short" follows cases that leave a finished file here, so
        // its check that nothing exists also expects the older file to be gone.
        fs::path destination = home.path() / "pack.zip";
        Download outcome = download(server.url(archivePath), destination);
        EXPECT_EQ(outcome.finished, c.finishes);
        if (c.finishes) {
            std::string got = testing_support::readFileText(destination);
            EXPECT_EQ(got.size(), reference.size());
            // Compared as a bool, since EXPECT_EQ would print both archives in full on a mismatch.
            // The sizes are compared separately to give a readable hint.
            EXPECT_TRUE(got == reference) << "the download differs from the file served";
            EXPECT_DOUBLE_EQ(outcome.progress.back(), 1.0);
        } else {
            ASSERT_TRUE(outcome.error);
            if (c.error.empty())
                EXPECT_EQ(*outcome.error, "");
            else
                EXPECT_THAT(*outcome.error, HasSubstr(c.error));
            EXPECT_FALSE(fs::exists(destination));
        }
        auto seen = ranges(server);
        // A loader that gives up may have sent more requests than the table lists, so the first
        // ones are compared and the rest ignored. The ASSERT also keeps the index below within
        // bounds.
        ASSERT_GE(seen.size(), c.ranges.size());
        for (std::size_t i = 0; i < c.ranges.size(); ++i)
            EXPECT_EQ(seen[i], c.ranges[i]) << i;
    }
}

TEST(UnzipTask, PassesOnTheErrorOfADamagedOrHostileDownload) {
    testing_support::TemporaryHome home;
    for (const char* fault : {"bad-archive", "hostile-archive"}) {
        SCOPED_TRACE(fault);
        ContentServerProcess server({"--fault", fault});
        ASSERT_TRUE(server.started());
        fs::path archive = home.path() / (std::string(fault) + ".zip");
        // The transfer itself ends well for both faults; what is wrong lies inside the archive and
        // comes to light when it is unpacked.
        ASSERT_TRUE(download(server.url(archivePath), archive).finished);
        fs::path target = home.path() / "content" / fault;
        Value result = packs_testing::unzipOnQueue(archive, target);
        // A failed unpacking gives a text that names the archive, which is why the file is called
        // after the fault: "bad-archive.zip" must appear in it.
        EXPECT_THAT(result.stringValue(), HasSubstr(archive.filename().string()));
        // content is the parent of target, so a file here would mean that an entry was unpacked
        // outside its own folder.
        EXPECT_FALSE(fs::exists(home.path() / "content" / "outside.txt"));
    }
    // The same archive unharmed unpacks its tracks and nested folder.
    ContentServerProcess server;
    ASSERT_TRUE(download(server.url(archivePath), home.path() / "good.zip").finished);
    // Null is the result without an error. This shows that the errors above come from the archives
    // and not from the way the helper runs the task.
    EXPECT_TRUE(packs_testing::unzipOnQueue(home.path() / "good.zip", home.path() / "good").isNull());
    EXPECT_TRUE(fs::exists(home.path() / "good" / "ocean-1.ogg"));
    EXPECT_TRUE(fs::exists(home.path() / "good" / "extras" / "notes" / "about.txt"));
}
