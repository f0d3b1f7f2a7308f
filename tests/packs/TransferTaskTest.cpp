/*
 * Runs the network tasks against a local HTTP server and checks what each one hands back on
 * success, on an error status, on a refused connection and, for some, on a stalled reply. The
 * helper run puts one task on a fresh queue, turns the main loop until the workers are gone and
 * returns the results delivered there. Tests check the number of results as well as their value,
 * since a task has to report exactly once unless it was cancelled. What a null result means
 * differs from task to task.
 */
#include "packs/tasks/DownloadTask.h"
#include "packs/tasks/DownloadToFileTask.h"
#include "packs/tasks/FileSizeTask.h"
#include "packs/tasks/PlistLoadTask.h"
#include "packs/tasks/TaskQueue.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "tests/packs/MainLoopWait.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

using foundation::RunLoop;
using foundation::Value;
using packs::TaskCallback;
using packs::TaskQueue;
using testing_support::TestHttpServer;
namespace fs = std::filesystem;

namespace {

// Relies on nothing listening on port 1 of the local machine, so that connecting fails without any
// server being involved.
constexpr const char* refusedUrl = "http://127.0.0.1:1/nothing";

// Runs task on a network queue and collects what reached the main loop.
std::vector<Value> run(const std::shared_ptr<TaskCallback>& task) {
    TaskQueue queue("test-network", 3);
    std::vector<Value> results;
    // The target is a throwaway object that only the task holds; it exists because results go
    // through a target to reach the main loop.
    task->setTarget(std::make_shared<int>(0), [&](const Value& result) { results.push_back(result); });
    queue.addTask(task);
    EXPECT_TRUE(packs_testing::runMainLoopUntil([&] { return queue.liveWorkerCount() == 0; }));
    return results;
}

} // namespace

// A length of -1 means the server answered without announcing one, as a chunked reply does, while
// 0 stands for a failed request. The 404 reply has a body of 4 bytes, yet 0 is expected, so the
// error page's length must not leak through.
TEST(FileSizeTask, ReportsTheAnnouncedLengthOrWhyThereIsNone) {
    TestHttpServer server;
    server.route("/sized", [](const auto&) { return TestHttpServer::Reply{.body = std::string(5000, 'z')}; });
    server.route("/unsized", [](const auto&) {
        return TestHttpServer::Reply{.body = std::string(5000, 'z'), .chunked = true};
    });
    server.route("/missing",
                 [](const auto&) { return TestHttpServer::Reply{.status = 404, .body = "gone"}; });
    struct Case {
        std::string url;
        long long size;
    };
    for (const Case& c : {Case{server.url("/sized"), 5000}, Case{server.url("/unsized"), -1},
                          Case{server.url("/missing"), 0}, Case{refusedUrl, 0}}) {
        SCOPED_TRACE(c.url);
        auto results = run(packs::FileSizeTask::taskWithUrl(c.url));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].intValue(), c.size);
    }
}

// A failure and an empty body both come back as a null value, so a caller cannot tell them apart
// by the result.
TEST(DownloadTask, CallsBackOnceWithTheBytesOrWithNothing) {
    TestHttpServer server;
    server.route("/image", [](const auto&) { return TestHttpServer::Reply{.body = "PNG bytes"}; });
    server.route("/empty", [](const auto&) { return TestHttpServer::Reply{.body = ""}; });
    // Sends 100 of 1000 bytes and then stalls. The part that arrived must be discarded, not
    // delivered as if it were the whole.
    server.route("/stalls", [](const auto&) {
        return TestHttpServer::Reply{.body = std::string(1000, 's'), .stallAfter = 100};
    });
    server.route("/missing",
                 [](const auto&) { return TestHttpServer::Reply{.status = 404, .body = "gone"}; });
    struct Case {
        std::string url;
        Value result;
    };
    for (const Case& c :
         {Case{server.url("/image"), Value(foundation::Data{'P', 'N', 'G', ' ', 'b', 'y', 't', 'e', 's'})},
          Case{server.url("/empty"), Value()}, Case{server.url("/stalls"), Value()},
          Case{server.url("/missing"), Value()}, Case{refusedUrl, Value()}}) {
        SCOPED_TRACE(c.url);
        auto task = packs::DownloadTask::taskWithUrl(c.url);
        // Kept short because the stalled reply ends only through this timeout.
        task->setTimeout(1);
        auto results = run(task);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
    }
}

TEST(DownloadTask, ACancelledRunningTaskLeavesAtOnceWithoutCallingBack) {
    // The cancel has to wake the waiting transfer under either clock.
    for (bool simulated : {false, true}) {
        SCOPED_TRACE(simulated ? "simulated clock" : "system clock");
        // Declared ahead of the server and the queue, so simulated time is in place before they
        // start and is removed after they are gone.
        std::optional<testing_support::SimulatedTime> time;
        if (simulated)
            time.emplace();
        TestHttpServer server;
        server.route("/stalls", [](const auto&) {
            return TestHttpServer::Reply{.body = std::string(1000, 's'), .stallAfter = 100};
        });
        TaskQueue queue("test-network", 3);
        auto task = packs::DownloadTask::taskWithUrl(server.url("/stalls"));
        // Only the cancel can end this wait.
        task->setTimeout(3600);
        int callbacks = 0;
        task->setTarget(std::make_shared<int>(0), [&](const Value&) { ++callbacks; });
        queue.addTask(task);
        // Once the server has logged the request the task is surely running, so the cancel hits a
        // transfer under way and not a queued task.
        ASSERT_TRUE(packs_testing::runMainLoopUntil([&] { return server.requests().size() == 1; }));
        task->cancel();
        // The worker can leave only when the task returns, so an empty queue shows that the cancel
        // broke off the transfer.
        ASSERT_TRUE(packs_testing::runMainLoopUntil([&] { return queue.liveWorkerCount() == 0; }));
        EXPECT_EQ(callbacks, 0);
    }
}

// Here null means success and a string carries the error, the reverse of the download into memory,
// where null is the failure.
TEST(DownloadToFileTask, WritesTheFileOrRemovesItAndReportsTheError) {
    TestHttpServer server;
    server.route("/file", [](const auto&) { return TestHttpServer::Reply{.body = "whole content"}; });
    server.route("/missing",
                 [](const auto&) { return TestHttpServer::Reply{.status = 404, .body = "gone"}; });
    testing_support::TemporaryDirectory folder;

    auto good = packs::DownloadToFileTask::taskWithUrl(server.url("/file"), folder.path() / "file.bin");
    auto results = run(good);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isNull());
    EXPECT_EQ(testing_support::readFileText(folder.path() / "file.bin"), "whole content");
    EXPECT_DOUBLE_EQ(good->progress(), 1.0);

    for (std::string url : {server.url("/missing"), std::string(refusedUrl)}) {
        SCOPED_TRACE(url);
        // The 404 reply does carry a body, "gone", so the check below also shows that an error
        // page is not left behind as the file.
        auto bad = packs::DownloadToFileTask::taskWithUrl(url, folder.path() / "bad.bin");
        results = run(bad);
        ASSERT_EQ(results.size(), 1u);
        // The message must name the address that failed; the rest of its wording is left open.
        EXPECT_THAT(results[0].stringValue(), testing::HasSubstr(url));
        EXPECT_FALSE(fs::exists(folder.path() / "bad.bin"));
    }
}

TEST(PlistLoadTask, ReadsADictionaryFromAServerOrAFile) {
    testing_support::TemporaryDirectory folder;
    foundation::Dictionary dictionary{{"version", 3}};
    ASSERT_TRUE(foundation::PropertyList::writeFile(Value(dictionary), folder.path() / "info.plist",
                                                    foundation::PropertyList::Format::Xml));
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is served. It is a property list whose root is an array, which must give null, just like a
    // file that does not exist.
    std::ofstream(folder.path() / "array.plist") << "<plist><array/></plist>";
    TestHttpServer server;
    // The folder's files appear below /files/, so the same info.plist can be read through the
    // server and straight from disk.
    server.serveFiles(folder.path());
    struct Case {
        std::string url;
        Value result;
    };
    for (const Case& c :
         {Case{server.url("/files/info.plist"), Value(dictionary)},
          Case{"file://" + (folder.path() / "info.plist").string(), Value(dictionary)},
          Case{server.url("/files/array.plist"), Value()}, Case{server.url("/files/none.plist"), Value()}}) {
        SCOPED_TRACE(c.url);
        auto results = run(packs::PlistLoadTask::taskWithURL(c.url));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
    }
}
