/*
 * Checks the asynchronous client: which loop its callbacks run on, in what order they come, and
 * when they must stop. A request is started with callbacks that write into a record, the test runs
 * the loop until a condition holds, and the record is then examined. The server can stall partway
 * through a body, which lets a test look at a half-finished transfer before releasing the rest.
 * The handle returned by start() keeps the request going, so it has to be held for as long as
 * answers are wanted.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "platform/net/HttpClient.h"

#include "tests/support/SimulatedTime.h"
#include "tests/support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using foundation::Result;
using foundation::RunLoop;
using net::HttpClient;
using net::HttpRequest;
using net::HttpResponse;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::TestHttpServer;

namespace {

// Everything one asynchronous request reported, with the thread each callback ran on.
struct Record {
    // Repeats in a row are folded into one, so the list gives the order of the kinds of callback
    // and doesn't depend on how many pieces the network made.
    std::vector<std::string> events;
    // Unlike events, this gets an entry for every noted call, so none can slip through on a wrong
    // thread.
    std::vector<std::thread::id> threads;
    std::string data;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::optional<HttpResponse> head;
    // Stays empty until completion, for failure as well as success, which is what done() relies
    // on.
    std::optional<Result<HttpResponse>> outcome;

    // The callbacks keep a pointer to this record, so it must stay in place and outlive the
    // request. Without streaming no onData is set, and the body is gathered in the final response
    // instead.
    HttpClient::Callbacks callbacks(bool streaming) {
        HttpClient::Callbacks callbacks;
        callbacks.onResponse = [this](const HttpResponse& response) {
            note("response");
            head = response;
        };
        if (streaming) {
            callbacks.onData = [this](std::string_view piece) {
                note("data");
                data += piece;
            };
        }
        callbacks.onProgress = [this](std::int64_t received, std::int64_t expected) {
            note("progress");
            progress.emplace_back(received, expected);
        };
        callbacks.onComplete = [this](Result<HttpResponse> result) {
            note("complete");
            outcome = std::move(result);
        };
        return callbacks;
    }
    void note(const char* event) {
        // Two data calls running give one "data", but data, progress, data stays three entries, as
        // only the last event is compared.
        if (events.empty() || events.back() != event)
            events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
    bool done() const { return outcome.has_value(); }
};

bool runMainUntil(const std::function<bool()>& condition) {
    // The limit is far longer than a transfer needs. With simulated time it also makes a wrongly
    // advancing clock plain to see.
    return RunLoop::main().runUntil(condition, 3600);
}

TestHttpServer::Reply body(std::string text) {
    return TestHttpServer::Reply{.body = std::move(text)};
}

} // namespace

TEST(HttpTask, CompletesOnTheMainLoopWhileTheClockWaits) {
    testing_support::SimulatedTime time;
    TestHttpServer server;
    server.route("/forecast", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = "<weatherdata/>", .contentType = "text/xml"};
    });
    server.route("/missing", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.status = 404, .body = "<html>404</html>", .contentType = "text/html"};
    });

    Record forecast, missing;
    auto first = HttpClient::start(HttpRequest::get(server.url("/forecast")), forecast.callbacks(false));
    auto second = HttpClient::start(HttpRequest::get(server.url("/missing")), missing.callbacks(false));
    EXPECT_TRUE(first.isRunning());
    // Time may not run ahead to the end of the wait while the answers are on their way.
    ASSERT_TRUE(runMainUntil([&] { return forecast.done() && missing.done(); }));
    // The simulated clock has not moved at all, so the loop waited for the network without
    // skipping ahead to the 3600 limit.
    EXPECT_EQ(time.clock().monotonic(), 0);
    EXPECT_FALSE(first.isRunning());

    ASSERT_TRUE(*forecast.outcome) << forecast.outcome->error().message();
    EXPECT_EQ((*forecast.outcome)->statusCode, 200);
    EXPECT_EQ((*forecast.outcome)->body, "<weatherdata/>");
    // There is no "data" because the callbacks were made without streaming. Progress is reported
    // all the same, and may have come more than once.
    EXPECT_THAT(forecast.events, ElementsAre("response", "progress", "complete"));
    ASSERT_TRUE(*missing.outcome);
    EXPECT_EQ((*missing.outcome)->statusCode, 404);
    EXPECT_EQ((*missing.outcome)->body, "<html>404</html>");
    for (const Record* record : {&forecast, &missing}) {
        for (std::thread::id thread : record->threads)
            EXPECT_EQ(thread, RunLoop::main().threadId());
    }
}

TEST(HttpTask, StreamsTheBodyWithProgress) {
    testing_support::SimulatedTime time;
    TestHttpServer server;
    std::string archive;
    for (int index = 0; index < 100000; ++index)
        archive += static_cast<char>('A' + index % 23);
    server.route("/pack.zip", [&](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = archive, .contentType = "application/zip", .stallAfter = 40000};
    });

    Record download;
    auto task = HttpClient::start(HttpRequest::get(server.url("/pack.zip")), download.callbacks(true));
    // The stall holds the transfer at exactly 40000 bytes, so this state can be examined without
    // racing the rest of the body.
    ASSERT_TRUE(runMainUntil([&] { return download.data.size() == 40000; }));
    ASSERT_TRUE(download.head);
    EXPECT_EQ(download.head->statusCode, 200);
    EXPECT_EQ(download.head->expectedLength, 100000);
    // This relies on progress being reported for a piece before the loop looks at the condition
    // again.
    EXPECT_EQ(download.progress.back(), std::make_pair(std::int64_t(40000), std::int64_t(100000)));
    EXPECT_FALSE(download.done());

    server.releaseStalls();
    ASSERT_TRUE(runMainUntil([&] { return download.done(); }));
    ASSERT_TRUE(*download.outcome) << download.outcome->error().message();
    EXPECT_EQ(download.data, archive);
    // The body was already handed over piece by piece, so the final response doesn't carry it a
    // second time.
    EXPECT_EQ((*download.outcome)->body, "");
    EXPECT_EQ(download.progress.back(), std::make_pair(std::int64_t(100000), std::int64_t(100000)));
    EXPECT_EQ(download.events.front(), "response");
    EXPECT_EQ(download.events.back(), "complete");
    // Starts at 1 because each entry is compared with the one before. An equal count would mean a
    // progress call with nothing new to report.
    for (std::size_t index = 1; index < download.progress.size(); ++index)
        EXPECT_GT(download.progress[index].first, download.progress[index - 1].first);
}

TEST(HttpTask, JoinsPiecesThatArriveWhileTheLoopIsBusy) {
    TestHttpServer server;
    std::string archive(2 * 1024 * 1024, 'z');
    server.route("/pack.zip", [&](const TestHttpServer::Request&) { return body(archive); });
    Record download;
    int dataCalls = 0;
    auto callbacks = download.callbacks(true);
    // Replaces the record's own data callback to count the calls. It doesn't note them, so "data"
    // is missing from this record's events.
    callbacks.onData = [&](std::string_view piece) {
        ++dataCalls;
        download.data += piece;
    };
    auto task = HttpClient::start(HttpRequest::get(server.url("/pack.zip")), std::move(callbacks));
    // The loop is busy elsewhere while the whole body arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(runMainUntil([&] { return download.done(); }));
    EXPECT_EQ(download.data, archive) << "every byte, in order, before the outcome";
    // 2 MiB divided by 16 KiB is 128, so the body must come in fewer than 128 calls. One call per
    // 16 KiB piece would fail.
    EXPECT_LT(dataCalls, static_cast<int>(archive.size() / (16 * 1024))) << "fewer calls than pieces";
    EXPECT_EQ(download.progress.back().first, static_cast<std::int64_t>(archive.size()));
    EXPECT_EQ(download.events.back(), "complete");
}

TEST(HttpTask, BytesHeldBackForTheNextCallStillArriveWhenTheServerStalls) {
    // The loop takes every call at once, so pieces that follow one soon after are held back
    // for a later call; the server then sends nothing more until released.
    TestHttpServer server;
    const std::string archive(3 * 1024 * 1024, 'h');
    // 3145728 - 1000 = 3144728 bytes are sent before the stall. If the last held-back bytes waited
    // for more data to push them out, the count would never reach this and the wait would run out.
    const std::size_t sentFirst = archive.size() - 1000;
    server.route("/pack.zip", [&](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = archive, .stallAfter = sentFirst};
    });
    Record download;
    auto task = HttpClient::start(HttpRequest::get(server.url("/pack.zip")), download.callbacks(true));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return download.data.size() == sentFirst; }, 60))
        << "only " << download.data.size() << " bytes arrived";
    ASSERT_FALSE(download.progress.empty());
    EXPECT_EQ(download.progress.back().first, static_cast<std::int64_t>(sentFirst));
    EXPECT_FALSE(download.done());

    server.releaseStalls();
    ASSERT_TRUE(runMainUntil([&] { return download.done(); }));
    ASSERT_TRUE(*download.outcome) << download.outcome->error().message();
    EXPECT_EQ(download.data, archive);
    EXPECT_EQ(download.events.back(), "complete");
}

// Cancels in three ways: by calling cancel() straight after the start, by replacing the handle
// between callbacks, and by replacing it inside one of its own callbacks. In each case no further
// callback may come, not even completion.
TEST(HttpTask, NothingFiresAfterCancel) {
    testing_support::SimulatedTime time;
    TestHttpServer server;
    server.route("/slow", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = std::string(50000, 's'), .stallAfter = 1000};
    });
    server.route("/quick", [](const TestHttpServer::Request&) { return body("quick"); });

    Record cancelledMidway, cancelledAtOnce, cancelledFromItsCallback, later;
    auto midway = HttpClient::start(HttpRequest::get(server.url("/slow")), cancelledMidway.callbacks(true));
    auto atOnce = HttpClient::start(HttpRequest::get(server.url("/slow")), cancelledAtOnce.callbacks(true));
    atOnce.cancel();
    EXPECT_FALSE(atOnce.isRunning());

    // Declared before the callbacks so that one of them can refer to it; it starts out as an empty
    // handle.
    net::HttpTask ownTask;
    auto callbacks = cancelledFromItsCallback.callbacks(true);
    callbacks.onData = [&](std::string_view piece) {
        cancelledFromItsCallback.note("data");
        cancelledFromItsCallback.data += piece;
        // The piece is stored before the handle is replaced. The callback has to survive losing
        // its own request while it is still running.
        ownTask = net::HttpTask(); // the handle goes inside its own callback
    };
    ownTask = HttpClient::start(HttpRequest::get(server.url("/slow")), callbacks);

    // Both requests are stuck at the stall, so neither can end by itself here; the second stops
    // running only because its callback gave up the handle.
    ASSERT_TRUE(runMainUntil([&] { return cancelledMidway.data.size() == 1000 && !ownTask.isRunning(); }));
    midway = net::HttpTask();
    server.releaseStalls();

    // The network thread handles requests in order: once a later one has completed, the
    // cancelled ones are gone, and whatever they had sent before has been dropped.
    auto next = HttpClient::start(HttpRequest::get(server.url("/quick")), later.callbacks(false));
    ASSERT_TRUE(runMainUntil([&] { return later.done(); }));
    ASSERT_TRUE(*later.outcome);
    EXPECT_EQ((*later.outcome)->body, "quick");
    // Runs whatever is already queued on the loop, so a stray callback from a cancelled request
    // would show in the records before they are checked.
    RunLoop::main().runPending();

    EXPECT_THAT(cancelledMidway.events, ElementsAre("response", "data", "progress"));
    EXPECT_EQ(cancelledMidway.data.size(), 1000u);
    EXPECT_TRUE(cancelledAtOnce.events.empty());
    EXPECT_FALSE(cancelledFromItsCallback.done());
    // At most 1000, not exactly: the handle goes with the first piece, which may be shorter than
    // what the server had sent.
    EXPECT_LE(cancelledFromItsCallback.data.size(), 1000u);
    // The usual progress call after the data must not come either, once the handle is gone.
    EXPECT_EQ(cancelledFromItsCallback.events.back(), "data");
}

TEST(HttpTask, DeliversToTheLoopItIsGiven) {
    TestHttpServer server;
    server.route("/catalogue", [](const TestHttpServer::Request&) { return body("{\"status\": 200}"); });
    foundation::Thread worker("catalogue");
    Record record;
    std::mutex mutex;
    std::condition_variable condition;
    bool finished = false;
    net::HttpTask task;
    auto callbacks = record.callbacks(false);
    // Replaces the record's completion callback, because the outcome is written on the worker and
    // read on the test's thread and so needs the mutex.
    callbacks.onComplete = [&](Result<HttpResponse> result) {
        record.note("complete");
        std::lock_guard lock(mutex);
        record.outcome = std::move(result);
        finished = true;
        condition.notify_all();
    };
    // The request is started on the worker, so the handle is assigned and later dropped on the
    // thread that runs its callbacks.
    worker.loop().post([&] {
        task = HttpClient::start(HttpRequest::get(server.url("/catalogue")), callbacks, worker.loopShared());
    });
    std::unique_lock lock(mutex);
    // The flag is checked before sleeping, so a completion that came first is not missed, and a
    // wake-up without cause goes back to waiting.
    condition.wait(lock, [&] { return finished; });
    ASSERT_TRUE(*record.outcome);
    EXPECT_EQ((*record.outcome)->body, "{\"status\": 200}");
    for (std::thread::id thread : record.threads)
        EXPECT_EQ(thread, worker.loop().threadId());
    lock.unlock();
    // The handle is let go on the worker's own loop, and the wait makes sure this is over before
    // the locals it refers to are destroyed. The mutex is released first so the test doesn't block
    // on the worker while holding a lock its callback takes.
    worker.loop().performAndWait([&] { task = net::HttpTask(); });
}

TEST(HttpTask, ReportsFailuresOnTheLoop) {
    testing_support::SimulatedTime time;
    TestHttpServer server;
    server.route("/stall", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = std::string(1000, 's'), .stallAfter = 10};
    });
    HttpRequest stalled = HttpRequest::get(server.url("/stall"));
    stalled.timeout = 1;
    struct Case {
        HttpRequest request;
        std::string message;
    };
    // One case fails partway through the body, one while connecting and one before any connection
    // can be tried.
    const Case cases[] = {
        {stalled, "GET " + server.url("/stall") + ": timed out"},
        {HttpRequest::get("http://127.0.0.1:1/refused"), "GET http://127.0.0.1:1/refused: "},
        {HttpRequest::get("not a url"), "GET not a url: "},
    };
    for (const Case& entry : cases) {
        Record record;
        auto task = HttpClient::start(entry.request, record.callbacks(false));
        // Even an address that can't be used is reported later, through the loop. The caller thus
        // has its handle before the first callback runs.
        EXPECT_FALSE(record.done()) << "a callback ran inside start()";
        ASSERT_TRUE(runMainUntil([&] { return record.done(); }));
        ASSERT_FALSE(*record.outcome);
        EXPECT_THAT(record.outcome->error().message(), StartsWith(entry.message));
        EXPECT_EQ(record.events.back(), "complete");
    }
}
