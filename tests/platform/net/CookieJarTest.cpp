/*
 * Checks that cookies received by one request are stored in a process-wide jar and sent with later
 * ones, from both the blocking and the asynchronous client. A local server sets a session cookie
 * on one path and echoes the Cookie header on another, so a response body shows exactly what the
 * client sent. The jar is then read directly to check listing, opting out and deletion by site.
 */
#include "platform/net/CookieJar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <string>

using net::CookieJar;
using net::HttpClient;
using net::HttpRequest;
using testing_support::TestHttpServer;

namespace {

class CookieJarTest : public testing::Test {
protected:
    // The jar is shared by the whole process, so it is emptied on both sides of a test; otherwise
    // a cookie left by one test could be sent or counted in another.
    void SetUp() override { CookieJar::shared().deleteAll(); }
    void TearDown() override { CookieJar::shared().deleteAll(); }

    // The server sets "session=<value>" on /set and echoes the Cookie header on /echo.
    void routeCookies(TestHttpServer& server, const std::string& value) {
        // The value is captured by copy because the handler is called after this function has
        // returned.
        server.route("/set", [value](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{.body = "set",
                                         .headers = {{"Set-Cookie", "session=" + value + "; Path=/"}}};
        });
        server.route("/echo", [](const TestHttpServer::Request& request) {
            return TestHttpServer::Reply{.body = request.header("Cookie")};
        });
    }
};

TEST_F(CookieJarTest, ACookieSetOnOneRequestGoesWithTheNextOnEitherClient) {
    TestHttpServer server;
    routeCookies(server, "abc");
    ASSERT_TRUE(HttpClient::send(HttpRequest::get(server.url("/set"))));

    auto synchronous = HttpClient::send(HttpRequest::get(server.url("/echo")));
    ASSERT_TRUE(synchronous);
    EXPECT_EQ(synchronous->body, "session=abc");

    std::optional<std::string> asynchronous;
    // The handle is kept in a variable until the wait ends, since letting go of it would cancel
    // the request.
    auto task = HttpClient::start(HttpRequest::get(server.url("/echo")),
                                  {.onComplete = [&](foundation::Result<net::HttpResponse> result) {
                                      asynchronous = result ? result->body : "failed";
                                  }});
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return asynchronous.has_value(); }, 30));
    EXPECT_EQ(*asynchronous, "session=abc");
}

TEST_F(CookieJarTest, ARequestThatOptsOutNeitherSendsNorKeepsCookies) {
    TestHttpServer server;
    routeCookies(server, "kept");
    ASSERT_TRUE(HttpClient::send(HttpRequest::get(server.url("/set"))));

    HttpRequest echo = HttpRequest::get(server.url("/echo"));
    echo.useCookies = false;
    auto response = HttpClient::send(echo);
    ASSERT_TRUE(response);
    // The jar holds a cookie for this site at this point, so an empty echo shows that it was held
    // back, not that there was none to send.
    EXPECT_EQ(response->body, "");

    // The first half left a cookie in the jar. Clearing it means that an empty jar at the end can
    // only come from the second reply's cookie being dropped.
    CookieJar::shared().deleteAll();
    HttpRequest set = HttpRequest::get(server.url("/set"));
    set.useCookies = false;
    ASSERT_TRUE(HttpClient::send(set));
    EXPECT_TRUE(CookieJar::shared().cookies().empty());
}

TEST_F(CookieJarTest, CookiesAreListedAndDeletedBySite) {
    TestHttpServer server;
    routeCookies(server, "local");
    ASSERT_TRUE(HttpClient::send(HttpRequest::get(server.url("/set"))));
    // A second site: another server, reached under the loopback address's name.
    TestHttpServer other;
    routeCookies(other, "other");
    std::string otherUrl = other.url("/set");
    otherUrl.replace(otherUrl.find("127.0.0.1"), 9, "localhost");
    ASSERT_TRUE(HttpClient::send(HttpRequest::get(otherUrl)));

    auto cookies = CookieJar::shared().cookies();
    ASSERT_EQ(cookies.size(), 2u);
    auto local = CookieJar::shared().cookiesForSite("127.0.0.1");
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].name, "session");
    EXPECT_EQ(local[0].value, "local");
    EXPECT_EQ(local[0].path, "/");

    EXPECT_EQ(CookieJar::shared().deleteCookiesForSite("127.0.0.1"), 1u);
    cookies = CookieJar::shared().cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].domain, "localhost");
    EXPECT_EQ(cookies[0].value, "other");
    // The count is of cookies actually removed: 1 the first time, 0 once the site has none left.
    EXPECT_EQ(CookieJar::shared().deleteCookiesForSite("127.0.0.1"), 0u);
}

} // namespace
