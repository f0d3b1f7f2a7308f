#include "tests/e2e/program/ProgramSession.h"

#include "platform/foundation/File.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

using namespace program_e2e;
using testing_support::TestHttpServer;

namespace {

constexpr const char* token = "EAAB-e2e-secret-token";

// A query's value by its key, decoded; empty when absent.
std::string queryValue(const std::string& query, const std::string& key) {
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = std::min(query.find('&', start), query.size());
        std::string pair = query.substr(start, end - start);
        if (pair.starts_with(key + "="))
            return foundation::PercentEncoding::decode(pair.substr(key.size() + 1)).value_or("");
        start = end + 1;
    }
    return {};
}

// Facebook on 127.0.0.1: the login dialog answers at once with a redirect to the program's
// return address, carrying the token and the state it was given, and grants the scope it
// was asked for; the Graph API's "me/permissions" lists what was granted and "me" gives the
// profile, both only for the token the dialog handed out.
class FakeFacebook {
public:
    FakeFacebook() {
        server.route("/dialog/oauth", [this](const TestHttpServer::Request& request) {
            std::string scope = queryValue(request.query, "scope");
            {
                std::lock_guard lock(m_mutex);
                for (std::size_t start = 0; start < scope.size();) {
                    std::size_t end = std::min(scope.find(',', start), scope.size());
                    m_granted.insert(scope.substr(start, end - start));
                    start = end + 1;
                }
            }
            std::string state = queryValue(request.query, "state");
            return TestHttpServer::Reply{
                .status = 302,
                .headers = {{"Location", std::string("fb123://authorize#access_token=") + token +
                                             "&expires_in=3600&state=" + state}}};
        });
        server.route("/me/permissions", [this](const TestHttpServer::Request& request) {
            if (queryValue(request.query, "access_token") != token)
                return refused();
            std::lock_guard lock(m_mutex);
            std::string data;
            for (const std::string& permission : m_granted)
                data += std::string(data.empty() ? "" : ",") + R"({"permission":")" + permission +
                        R"(","status":"granted"})";
            return TestHttpServer::Reply{.body = R"({"data":[)" + data + "]}",
                                         .contentType = "application/json"};
        });
        server.route("/me", [](const TestHttpServer::Request& request) {
            if (queryValue(request.query, "access_token") != token)
                return refused();
            return TestHttpServer::Reply{.body = R"({"id":"42","first_name":"Ada","last_name":"L"})",
                                         .contentType = "application/json"};
        });
    }

    // The program's settings that point at the fake.
    std::vector<std::string> environment() const {
        return {"ORVELLE_CONFIG_FacebookAppID=123",
                "ORVELLE_CONFIG_FacebookDialogURL=" + server.url("/dialog/oauth"),
                "ORVELLE_CONFIG_FacebookGraphURL=" + server.url(""),
                "ORVELLE_CONFIG_FacebookSiteURL=" + server.url("/")};
    }

    std::vector<TestHttpServer::Request> requestsFor(const std::string& path) const {
        auto requests = server.requests();
        std::erase_if(requests, [&](const TestHttpServer::Request& request) { return request.path != path; });
        return requests;
    }

    TestHttpServer server;

private:
    static TestHttpServer::Reply refused() {
        return {.status = 400,
                .body = R"({"error":{"message":"Invalid OAuth access token."}})",
                .contentType = "application/json"};
    }

    std::mutex m_mutex;
    std::set<std::string> m_granted{"read_stream", "user_about_me", "user_likes"};
};

bool showsThePrompt(const foundation::Value& map) {
    return findView(map, named("facebookButton")) != nullptr || findView(map, named("skipButton")) != nullptr;
}

bool showsTheTabs(const foundation::Value& map) {
    return map["selectedTab"].isNumber() && !showsThePrompt(map);
}

} // namespace

TEST(SocialXvfbTest, TheFirstRunsLoginPromptSignsInThroughTheDialogAndStoresTheProfile) {
    FakeFacebook facebook;
    ProgramSession session({"--opener", "follow", "--network", "on"}, facebook.environment(), true,
                           ProgramSession::LoginPrompt::Leave);
    ASSERT_TRUE(session.ok()) << session.error();

    // The first run shows the prompt, with both its buttons, in place of the tabs.
    foundation::Value map = session.viewMap();
    ASSERT_TRUE(showsThePrompt(map));
    const foundation::Dictionary* button = findView(map, named("facebookButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(findView(map, named("skipButton")), nullptr);
    foundation::Dictionary facebookButton = *button;

    // The click opens the dialog, which the following opener fetches in place of a browser.
    EXPECT_TRUE(session.clickUntil(facebookButton, [&](const foundation::Value&) {
        return !facebook.requestsFor("/dialog/oauth").empty();
    }));
    ASSERT_TRUE(session.waitFor(showsTheTabs)) << "the prompt stayed after the login";

    // The web login granted the read rights; a second dialog asked for the publishing ones
    // alone, and the profile was loaded once with the token the dialog handed out.
    auto dialogs = facebook.requestsFor("/dialog/oauth");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(queryValue(dialogs[0].query, "client_id"), "123");
    EXPECT_EQ(queryValue(dialogs[0].query, "redirect_uri"), "fb123://authorize");
    EXPECT_NE(queryValue(dialogs[0].query, "state"), queryValue(dialogs[1].query, "state"));
    EXPECT_EQ(queryValue(dialogs[1].query, "scope"), "publish_stream,publish_actions");
    EXPECT_EQ(facebook.requestsFor("/me").size(), 1u);

    // The profile is in the user defaults on disk; the token only in its own private file.
    const auto defaultsFile = session.home() / "Library" / "Preferences" / "org.orvelle.alarm.plist";
    foundation::Value profile = foundation::UserDefaults(defaultsFile).objectForKey("facebook_userinfo");
    EXPECT_EQ(profile["first_name"], foundation::Value("Ada"));
    EXPECT_EQ(profile["id"], foundation::Value("42"));
    auto defaults = foundation::File::read(defaultsFile, 1 << 22);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(std::string(defaults->begin(), defaults->end()).find(token), std::string::npos);
    const auto tokenFile = session.home() / "Library" / "Facebook" / "FacebookTokenDefault.json";
    ASSERT_TRUE(std::filesystem::exists(tokenFile));
    EXPECT_EQ(std::filesystem::status(tokenFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The second run would ask again without a login; the one kept in the cache spares it.
    ASSERT_TRUE(session.restart()) << session.error();
    EXPECT_TRUE(showsTheTabs(session.viewMap()));
    EXPECT_EQ(facebook.requestsFor("/dialog/oauth").size(), 2u);

    ::kill(session.program().pid(), SIGTERM);
    int status = session.program().wait();
    std::string log = session.standardError();
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << log;
}
