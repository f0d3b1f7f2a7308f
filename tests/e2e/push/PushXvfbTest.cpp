/*
 * Tests how push tokens and push messages handed over from outside travel through the program,
 * with two local HTTP servers standing in for the advert service and the content server. The
 * servers' routes are set before the program starts, and their recorded requests are the main
 * evidence of what it sent. The tests cover a running program, a start caused by the message
 * itself, and the offers switch turned off. In the first, the catalogue must be on disk before the
 * restart, since the popup's link later unlocks a pack from it.
 */
#include "tests/e2e/program/ProgramSession.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace program_e2e;
using testing_support::TestHttpServer;
namespace fs = std::filesystem;

namespace {

// Letters and digits need no escaping in a query, so the token can be searched for there exactly
// as written.
constexpr const char* pushToken = "0a1b2c3d";
constexpr const char* requestLink =
    "https://example.org/OrvelRequest?target=downloadBonusTrack&object=Morning";

TestHttpServer::Reply json(std::string body) {
    return TestHttpServer::Reply{.body = std::move(body), .contentType = "application/json"};
}

// The popup's page in the view map: a web view shows under the page's title.
bool isThePage(const foundation::Dictionary& view) {
    // The text compared here must stay the same as the title element in the page that
    // playTheService sends.
    const auto* kind = view["kind"].string();
    const auto* text = view["text"].string();
    return kind && *kind == "web" && text && *text == "Morning sounds";
}

bool showsThePage(const foundation::Value& map) {
    return findView(map, isThePage) != nullptr;
}

// The advert service: its checks find nothing new; loaded by id, popup 12 is a page that is
// one link carrying a request to the program.
void playTheService(TestHttpServer& server) {
    server.route("/json/", [](const TestHttpServer::Request&) { return json("[]"); });
    // The reply is the same whatever id is asked for, so the tests check the recorded query to
    // learn which popup was requested.
    server.route("/get_item/", [](const TestHttpServer::Request&) {
        // The link is a block 300 high at the top of a page without margins, and the first test
        // relies on that height when it clicks.
        foundation::Dictionary popup{
            {"id_ad", 12},
            {"title", "Morning sounds"},
            {"text",
             std::string("<html><head><title>Morning sounds</title></head><body style=\"margin:0\">"
                         "<a href=\"") +
                 requestLink +
                 "\" style=\"display:block;height:300px;background:#336699\">Get it</a></body></html>"},
            {"min_days_of_use", 0},
            {"min_runs", 0}};
        return json(foundation::Json::serialize(foundation::Array{popup}).value());
    });
}

// The content server: a catalogue of two bonus packs (tests/fixtures/push); the archives
// themselves are not there.
void playTheContentServer(TestHttpServer& server) {
    // The route captures this string by value because it is called long after this function has
    // returned.
    std::string base = server.url("");
    server.route("/inappstore/inappstore.php", [](const TestHttpServer::Request&) {
        return json(testing_support::readFileText(testing_support::fixturePath("push/products_info.json")));
    });
    server.route("/inappstore/norvane/norvane.php", [base](const TestHttpServer::Request&) {
        std::string text =
            testing_support::readFileText(testing_support::fixturePath("push/packets_info.json"));
        // Puts the server's own address in place of every "{{base}}", which is eight characters
        // long. Each search begins at the start of the text again, so the loop ends only because
        // the address does not contain the placeholder.
        for (std::size_t at; (at = text.find("{{base}}")) != std::string::npos;)
            text.replace(at, 8, base);
        return json(text);
    });
}

// Looks 300 times with pauses of 100 milliseconds, about 30 seconds in all, and once more after
// the last pause.
bool waitUntil(const std::function<bool()>& condition) {
    for (int wait = 0; wait < 300; ++wait) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// The path must match exactly. An empty result means that no such request has been recorded so
// far.
std::vector<std::string> queriesTo(const TestHttpServer& server, const std::string& path) {
    std::vector<std::string> queries;
    for (const auto& request : server.requests())
        if (request.path == path)
            queries.push_back(request.query);
    return queries;
}

bool sentTheToken(const TestHttpServer& service) {
    // With "&timestamp=" required right behind it, the token has to be complete: a longer one that
    // merely begins the same way does not match. The offset may stand anywhere in the query.
    for (const auto& query : queriesTo(service, "/json/"))
        if (query.find(std::string("&token=") + pushToken + "&timestamp=") != std::string::npos &&
            query.find("&utc_offset=") != std::string::npos)
            return true;
    return false;
}

class PushXvfbTest : public testing::Test {
protected:
    // The members are ready before this body runs, so the routes and the message file can be set
    // up first. The session is created last, because the program may ask the servers as soon as it
    // runs.
    PushXvfbTest() {
        playTheService(service);
        playTheContentServer(content);
        std::ofstream(pushFile) << R"({"aps": {"alert": "New sounds"}, "kras_id": "7", "id_ad": "12"})";
        session = std::make_unique<ProgramSession>(
            std::vector<std::string>{"--opener", "record", "--network", "on"},
            std::vector<std::string>{"ORVELLE_CONFIG_AdvertServiceBaseURL=" + service.url(""),
                                     "ORVELLE_CONFIG_ContentServerURL=" + content.url("")});
    }

    // The servers and the folder stand above the session and are therefore destroyed after it, so
    // they remain available for as long as it exists.
    TestHttpServer service;
    TestHttpServer content;
    testing_support::TemporaryDirectory folder;
    // Built from folder, so it has to be declared after it.
    fs::path pushFile = folder.path() / "push.json";
    std::unique_ptr<ProgramSession> session;
};

TEST_F(PushXvfbTest, ATokenAndAPushFromOutsideReachTheServiceAndTheLinkUnlocksABonusTrack) {
    ASSERT_TRUE(session->ok()) << session->error();
    const fs::path catalogue = session->home() / "Library" / "Caches" / "packets_info.plist";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(catalogue); })) << "the run's catalogue refresh";

    // A token handed over from outside is sent with the alert check it starts.
    EXPECT_EQ(session->handOver({"--push-token", pushToken}), 0);
    // A handover result of 0 does not show that the service was reached, so the request itself is
    // waited for.
    EXPECT_TRUE(waitUntil([&] { return sentTheToken(service); }));

    // On the second run a push message of the service shows its popup.
    ASSERT_TRUE(session->restart()) << session->error();
    EXPECT_EQ(session->handOver({"--push", pushFile.string()}), 0);
    ASSERT_TRUE(session->waitFor(showsThePage));
    auto loads = queriesTo(service, "/get_item/");
    // One message must load its popup exactly once.
    ASSERT_EQ(loads.size(), 1u);
    // Only the two ends of the query are compared, which leaves the language between them open.
    EXPECT_TRUE(loads[0].starts_with("id_ad=12&lang=")) << loads[0];
    EXPECT_TRUE(loads[0].ends_with("&ad_type=5")) << loads[0];

    // Its link carries a request: the bonus pack whose reason is "Morning" becomes available,
    // which says so and starts its download.
    foundation::Dictionary link = *findView(session->viewMap(), isThePage);
    // The copy's height is cut to that of the link, so the click is aimed at the link block and
    // not at the whole web view.
    link.set("h", 300);
    EXPECT_TRUE(session->clickUntil(link, [](const foundation::Value& map) { return !showsThePage(map); }));
    EXPECT_TRUE(session->waitFor([](const foundation::Value& map) {
        const auto* message = map["alert"]["message"].string();
        return message && *message == "A bonus track has been added to your sounds.";
    }));
    // The archives have no route, but a request for one is recorded all the same, and that is
    // enough to show that the download began.
    EXPECT_TRUE(waitUntil([&] { return !queriesTo(content, "/archives/morning.zip").empty(); }));
    // The other pack must stay untouched, which shows that the link's object picked out just one
    // of them.
    EXPECT_TRUE(queriesTo(content, "/archives/night.zip").empty());

    ::kill(session->program().pid(), SIGTERM);
    EXPECT_EQ(session->program().wait(), 0);
}

TEST_F(PushXvfbTest, APushMessageStartsTheProgramWhenNoneRunsAndItsLaunchLoadsThePopup) {
    ASSERT_TRUE(session->ok()) << session->error();
    ::kill(session->program().pid(), SIGTERM);
    ASSERT_EQ(session->program().wait(), 0);
    // Nothing has been loaded so far, so a load seen later belongs to the start below.
    ASSERT_TRUE(queriesTo(service, "/get_item/").empty());

    // With none running for the home, the message is the one this start was launched by.
    auto started = testing_support::ChildProcess::start({ORVELLE_PROGRAM, "--home", session->home().string(),
                                                         "--network", "on", "--accelerometer", "none",
                                                         "--microphone", "none", "--push", pushFile.string()},
                                                        session->environment());
    ASSERT_TRUE(started);
    EXPECT_TRUE(waitUntil([&] { return !queriesTo(service, "/get_item/").empty(); }));
    auto loads = queriesTo(service, "/get_item/");
    ASSERT_FALSE(loads.empty());
    EXPECT_TRUE(loads[0].starts_with("id_ad=12&lang=")) << loads[0];
    ::kill(started->pid(), SIGTERM);
    EXPECT_EQ(started->wait(), 0);
}

TEST_F(PushXvfbTest, WithTheOffersSwitchOffNeitherTheTokenNorThePushReachesTheService) {
    ASSERT_TRUE(session->ok()) << session->error();
    // The switch is turned off in the stored defaults as part of the restart, so the new run
    // begins with it off.
    ASSERT_TRUE(session->restart([&] {
        for (const auto& entry : fs::directory_iterator(session->home() / "Library" / "Preferences")) {
            auto defaults = foundation::PropertyList::readFile(entry.path());
            if (!defaults || !defaults->dictionary() ||
                !defaults->dictionary()->find("SpecialOfferIsOnUserDefaultsKey"))
                continue;
            defaults->dictionary()->set("SpecialOfferIsOnUserDefaultsKey", false);
            // A failure here leaves only the lambda, not the test; ASSERT_TRUE can stand in it
            // because it returns nothing.
            ASSERT_TRUE(foundation::PropertyList::writeFile(*defaults, entry.path(),
                                                            foundation::PropertyList::Format::Binary));
        }
    })) << session->error();
    const std::size_t before = service.requests().size();
    EXPECT_EQ(session->handOver({"--push-token", pushToken}), 0);
    EXPECT_EQ(session->handOver({"--push", pushFile.string()}), 0);
    // A request that must not come cannot be waited for, so the test gives it a fixed time to
    // appear and then looks.
    std::this_thread::sleep_for(std::chrono::seconds(2)); // what the two would have sent
    EXPECT_FALSE(sentTheToken(service));
    EXPECT_TRUE(queriesTo(service, "/get_item/").empty());
    EXPECT_FALSE(showsThePage(session->viewMap()));
    EXPECT_GE(service.requests().size(), before);

    ::kill(session->program().pid(), SIGTERM);
    EXPECT_EQ(session->program().wait(), 0);
}

} // namespace
