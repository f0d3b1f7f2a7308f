#include "platform/accounts/FollowingUrlOpener.h"

#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

using accounts::FollowingUrlOpener;
using testing_support::TestHttpServer;

TEST(FollowingUrlOpenerTest, HandsOnOnlyARedirectToTheProgramsOwnScheme) {
    TestHttpServer server;
    server.route("/dialog", [](const TestHttpServer::Request& request) {
        return TestHttpServer::Reply{
            .status = 302, .headers = {{"Location", "fb123://authorize#access_token=t&" + request.query}}};
    });
    server.route("/elsewhere", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.status = 302, .headers = {{"Location", "https://example.com/"}}};
    });
    server.route("/page",
                 [](const TestHttpServer::Request&) { return TestHttpServer::Reply{.body = "hello"}; });
    std::vector<std::string> returns;
    FollowingUrlOpener opener("fb123://", [&](const std::string& url) { returns.push_back(url); });

    EXPECT_TRUE(opener.open(server.url("/dialog?state=S1")));
    EXPECT_FALSE(opener.open(server.url("/elsewhere")));
    EXPECT_FALSE(opener.open(server.url("/page")));
    EXPECT_FALSE(opener.open("ftp://127.0.0.1/dialog"));
    EXPECT_EQ(returns, std::vector<std::string>{"fb123://authorize#access_token=t&state=S1"});
}
