#include "tests/e2e/program/ProgramSession.h"

#include "platform/foundation/Json.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

using namespace program_e2e;
using testing_support::TestHttpServer;

namespace {

// The popup's page in the view map: a web view shows under the page's title.
bool isThePage(const foundation::Dictionary& view) {
    const auto* kind = view["kind"].string();
    const auto* text = view["text"].string();
    return kind && *kind == "web" && text && *text == "Sleep sounds";
}

bool showsThePage(const foundation::Value& map) {
    return findView(map, isThePage) != nullptr;
}

// The service: popup 12, whose page is one big link 300 points high and a picture at the
// service's address (which answers 404: the page shows without it).
void playTheService(TestHttpServer& server) {
    std::string picture = server.url("/banner.png");
    server.route("/json/", [picture](const TestHttpServer::Request& request) {
        if (request.query.find("onlyid=1") != std::string::npos)
            return TestHttpServer::Reply{.body = R"([{"id_ad": 12}])", .contentType = "application/json"};
        foundation::Dictionary popup{
            {"id_ad", 12},
            {"title", "Sleep sounds"},
            {"text", "<html><head><title>Sleep sounds</title></head><body style=\"margin:0\">"
                     "<a href=\"https://example.org/get\" "
                     "style=\"display:block;height:300px;background:#336699\">Get it</a><img src=\"" +
                         picture + "\"></body></html>"},
            {"min_days_of_use", 0},
            {"min_runs", 0}};
        auto body = foundation::Json::serialize(foundation::Array{popup});
        return TestHttpServer::Reply{.body = body ? *body : "[]", .contentType = "application/json"};
    });
}

std::size_t requestsFor(const TestHttpServer& server, const std::string& path) {
    auto requests = server.requests();
    return std::count_if(requests.begin(), requests.end(),
                         [&](const TestHttpServer::Request& request) { return request.path == path; });
}

// The popup's requests (the run's other checks ask the same path for other types).
std::size_t popupRequests(const TestHttpServer& server) {
    auto requests = server.requests();
    return std::count_if(requests.begin(), requests.end(), [](const TestHttpServer::Request& request) {
        return request.path == "/json/" && request.query.find("ad_type=5") != std::string::npos;
    });
}

} // namespace

TEST(AdvertXvfbTest, TheSecondLaunchShowsThePopupAndItsLinkReachesTheOpener) {
    TestHttpServer server;
    playTheService(server);
    ProgramSession session({"--opener", "record"}, {"ORVELLE_CONFIG_AdvertServiceBaseURL=" + server.url("")});
    ASSERT_TRUE(session.ok()) << session.error();

    // The first launch asks for the popup and keeps it, but shows it only from the second run on.
    const auto store = session.home() / "Library" / "Caches" / "popups.kras";
    for (int wait = 0; wait < 300 && !std::filesystem::exists(store); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(store)) << "the first launch stored no popup";
    EXPECT_EQ(popupRequests(server), 2u);                 // the check and the load
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the hand-off to the main loop
    EXPECT_FALSE(showsThePage(session.viewMap()));

    ASSERT_TRUE(session.restart()) << session.error();
    ASSERT_TRUE(session.waitFor(showsThePage));
    foundation::Dictionary page = *findView(session.viewMap(), isThePage);
    EXPECT_EQ(page["w"].integer(), 540);
    EXPECT_EQ(page["h"].integer(), 620);
    EXPECT_EQ(page["x"].integer(), (1024 - 540) / 2);
    EXPECT_EQ(page["y"].integer(), (768 - 620) / 2);
    // The page's picture is asked for once it shows (it is none: the page shows without it).
    for (int wait = 0; wait < 300 && requestsFor(server, "/banner.png") == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(requestsFor(server, "/banner.png"), 1u);

    // A click on the link: the popup goes and the recording opener gets the address.
    foundation::Dictionary link = page;
    link.set("h", 300);
    EXPECT_TRUE(session.clickUntil(link, [](const foundation::Value& map) { return !showsThePage(map); }));
    std::optional<std::string> opened;
    while (auto line = session.program().readLine(10)) {
        if (line->starts_with("opened ")) {
            opened = line->substr(7);
            break;
        }
    }
    EXPECT_EQ(opened, "https://example.org/get");

    ::kill(session.program().pid(), SIGTERM);
    EXPECT_EQ(session.program().wait(), 0);
}
