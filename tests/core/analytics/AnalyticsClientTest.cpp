/*
 * Checks a client that records hits in a queue file and posts them as JSON to an endpoint. A hit
 * gets the next sequence number, waits in the queue and leaves it once a request succeeds;
 * failures and an empty endpoint leave it there. Time is simulated, so periodic sending happens
 * when a test advances the clock. A local HTTP server plays the endpoint, and its recorded
 * requests are compared with what is still queued.
 */
#include "core/analytics/AnalyticsClient.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>

namespace {

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;
using orvelle::AnalyticsClient;
using testing_support::TestHttpServer;

// In seconds since 2001, the scale of the simulated clock: 8766 days of 86400 seconds. The hits
// themselves carry Unix time, hence the conversions below.
constexpr double kStart = 757382400; // 1 January 2025 00:00:00 UTC

// Meant for page views; events carry no page. The order of the queue is kept, as the tests compare
// it too.
std::vector<std::string> pagesOf(const Array& hits) {
    std::vector<std::string> pages;
    for (const auto& hit : hits)
        pages.push_back(hit["page"].stringValue());
    return pages;
}

std::vector<std::int64_t> sequencesOf(const Array& hits) {
    std::vector<std::int64_t> sequences;
    for (const auto& hit : hits)
        sequences.push_back(hit["sequence"].intValue());
    return sequences;
}

// The hits of one request body the server received.
Array hitsSent(const TestHttpServer::Request& request) {
    // A body that does not parse marks the test as failed but still returns, with an empty array.
    // The pointer below leads into this parsed body, so the hits are copied before it goes away.
    auto body = foundation::Json::parse(request.body);
    EXPECT_TRUE(body) << request.body;
    const Array* hits = body ? (*body)["hits"].array() : nullptr;
    return hits ? *hits : Array{};
}

class AnalyticsClientTest : public ::testing::Test {
protected:
    AnalyticsClient::Options options(std::string endpoint, std::size_t maximumHits = 1000) const {
        return {queuePath(), std::move(endpoint), maximumHits};
    }
    std::filesystem::path queuePath() const { return m_folder.path() / "Analytics" / "queue.json"; }

    // The fixture's clock and folder exist before any client and outlive it, since the clients are
    // locals of the test bodies.
    testing_support::SimulatedTime m_time{kStart};
    testing_support::TemporaryDirectory m_folder;
};

TEST_F(AnalyticsClientTest, HitsAreKeptInTheQueueFileAcrossRuns) {
    {
        // The block ends the first client's life, so the second one below can know these hits only
        // from the file.
        AnalyticsClient client(options(""));
        client.trackerWithTrackingId("tracker-1").sendView("AlarmClockViewController");
        m_time.clock().jumpWallClock(2.5);
        client.trackerWithTrackingId("tracker-1").sendEvent("Alarm", "ALARM_STARTED_STOPPED", "start", 1);
    }
    struct stat status {};
    ASSERT_EQ(::stat(queuePath().c_str(), &status), 0);
    // Only the owner may read or write the queue. The mask removes the bits for the file type.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    AnalyticsClient next(options(""));
    Array hits = next.queuedHits();
    ASSERT_EQ(hits.size(), 2u);
    // Compares the whole dictionary, so an extra field in a page view fails as well as a missing
    // one.
    EXPECT_EQ(hits[0], Value(Dictionary{{"sequence", 1},
                                        {"trackingId", "tracker-1"},
                                        {"type", "pageview"},
                                        {"page", "AlarmClockViewController"},
                                        {"time", foundation::Clock::unixTime(kStart)}}));
    EXPECT_EQ(hits[1]["time"], Value(foundation::Clock::unixTime(kStart) + 2.5));
    EXPECT_EQ(hits[1]["value"], Value(1));
    // Numbering goes on where it stopped.
    next.trackerWithTrackingId("tracker-1").sendView("Shop");
    EXPECT_EQ(sequencesOf(next.queuedHits()), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(AnalyticsClientTest, WithoutAnEndpointTheQueueStaysLocalAndBounded) {
    AnalyticsClient client(options("", 3));
    for (const char* page : {"a", "b", "c", "d", "e"})
        client.trackerWithTrackingId("t").sendView(page);
    // With room for three, the two oldest of five hits are dropped. The rest keep their numbers 3
    // to 5, so a gap shows that hits were lost.
    EXPECT_EQ(pagesOf(client.queuedHits()), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(sequencesOf(client.queuedHits()), (std::vector<std::int64_t>{3, 4, 5}));
    // Without an endpoint there is nothing to do, which counts as success and must not empty the
    // queue.
    EXPECT_TRUE(client.dispatch());
    EXPECT_EQ(client.queuedHits().size(), 3u);
    // A smaller bound at the next start keeps the newest.
    AnalyticsClient smaller(options("", 2));
    // The first client is still alive here, so its hits must reach the file as they are recorded
    // and not just when it is destroyed.
    EXPECT_EQ(pagesOf(smaller.queuedHits()), (std::vector<std::string>{"d", "e"}));
}

TEST_F(AnalyticsClientTest, ADamagedQueueIsDroppedAndSaysSo) {
    std::filesystem::create_directories(queuePath().parent_path());
    // Four kinds of damage: hits that are not dictionaries, a root that is not an object, JSON
    // that is cut off, and bytes that are not UTF-8.
    for (const char* text : {"{\"hits\": [1, 2]}", "[]", "{\"hits\": [{\"page\": \"a\"}", "\xff\xfe"}) {
        std::ofstream(queuePath(), std::ios::binary | std::ios::trunc) << text;
        std::vector<std::string> logged;
        // Has to be in place before the client is made, or a message about the file it loads would
        // be missed.
        foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
        AnalyticsClient client(options(""));
        EXPECT_TRUE(client.queuedHits().empty()) << text;
        ASSERT_EQ(logged.size(), 1u) << text;
        EXPECT_NE(logged[0].find("analytics: the queue"), std::string::npos) << logged[0];
        client.trackerWithTrackingId("t").sendView("fresh");
        // The numbers of a dropped queue are gone too, so counting starts again at 1.
        EXPECT_EQ(sequencesOf(client.queuedHits()), (std::vector<std::int64_t>{1}));
    }
}

TEST_F(AnalyticsClientTest, EveryPeriodTheQueueGoesOutInOneRequest) {
    TestHttpServer server;
    // The route reads this at each request, so assigning to it later changes the replies that
    // follow.
    std::atomic<int> status{200};
    server.route("/collect",
                 [&](const TestHttpServer::Request&) { return TestHttpServer::Reply{.status = status}; });
    AnalyticsClient client(options(server.url("/collect")));
    auto& tracker = client.trackerWithTrackingId("tracker-1");
    tracker.sendView("AlarmClockViewController");
    tracker.sendEvent("Alarm", "ALARM_STARTED_STOPPED", "start", 1);
    client.setDispatchInterval(10);

    m_time.clock().advance(9);
    EXPECT_TRUE(server.requests().empty());
    m_time.clock().advance(2); // the dispatch at 10 s has finished once the clock passes it
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    Array sent = hitsSent(requests[0]);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["page"], Value("AlarmClockViewController"));
    EXPECT_EQ(sent[1]["action"], Value("ALARM_STARTED_STOPPED"));
    EXPECT_TRUE(client.queuedHits().empty());

    // Nothing queued: nothing sent.
    m_time.clock().advance(10);
    EXPECT_EQ(server.requests().size(), 1u);

    // A refused request keeps its hits for the next period, and says so once.
    status = 500;
    tracker.sendView("Shop");
    std::vector<std::string> logged;
    {
        foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
        // The clock goes from 21 s to 41 s and passes the dispatches at 30 s and 40 s. Both are
        // refused, which makes three requests in all but a single line in the log.
        m_time.clock().advance(20);
    }
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(pagesOf(client.queuedHits()), (std::vector<std::string>{"Shop"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("500"), std::string::npos) << logged[0];

    status = 204;
    m_time.clock().advance(10);
    requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    // The retried hit keeps the number 3 it got when it was recorded. The reply 204 counts as
    // success just as 200 did.
    EXPECT_EQ(sequencesOf(hitsSent(requests[3])), (std::vector<std::int64_t>{3}));
    EXPECT_TRUE(client.queuedHits().empty());

    // An interval of zero stops the periodic sending; the new hit stays in the queue.
    client.setDispatchInterval(0);
    tracker.sendView("Later");
    m_time.clock().advance(30);
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(AnalyticsClientTest, HitsRecordedWhileARequestIsInFlightStayQueued) {
    TestHttpServer server;
    // The route needs the client and the client needs the server's address, so the route reaches
    // the client through this pointer. It is set before the first dispatch, and no request arrives
    // earlier.
    AnalyticsClient* recording = nullptr;
    server.route("/collect", [&](const TestHttpServer::Request&) {
        // Runs while dispatch() waits for the reply. A client that held a lock needed for
        // recording during the request would hang here.
        recording->trackerWithTrackingId("t").sendView("during");
        return TestHttpServer::Reply{};
    });
    // The bound of 2 is the point of this test: "during" arrives with the queue full and pushes
    // out "a" while it is being sent. Removing the first two hits after the reply would then take
    // "during" as well, so the client has to remove exactly those it sent.
    AnalyticsClient client(options(server.url("/collect"), 2));
    recording = &client;
    client.trackerWithTrackingId("t").sendView("a");
    client.trackerWithTrackingId("t").sendView("b");
    ASSERT_TRUE(client.dispatch());
    EXPECT_EQ(pagesOf(client.queuedHits()), (std::vector<std::string>{"during"}));
    EXPECT_EQ(pagesOf(hitsSent(server.requests().at(0))), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AnalyticsClientTest, AnUnreachableEndpointKeepsTheHits) {
    AnalyticsClient client(options("http://127.0.0.1:9/collect"));
    client.trackerWithTrackingId("t").sendView("a");
    auto sent = client.dispatch();
    ASSERT_FALSE(sent);
    // Only the start of the message is fixed; the rest depends on how the connection failed.
    EXPECT_EQ(sent.error().message().rfind("send analytics: ", 0), 0u) << sent.error().message();
    EXPECT_EQ(pagesOf(client.queuedHits()), (std::vector<std::string>{"a"}));
}

} // namespace
