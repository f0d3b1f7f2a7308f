#include "platform/accounts/FollowingUrlOpener.h"

#include "platform/foundation/RunLoop.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <memory>

using accounts::FollowingUrlOpener;
using foundation::RunLoop;
using testing_support::TestHttpServer;

namespace {

void addRoutes(TestHttpServer& server) {
    server.route("/dialog", [](const TestHttpServer::Request& request) {
        return TestHttpServer::Reply{
            .status = 302, .headers = {{"Location", "fb123://authorize#access_token=t&" + request.query}}};
    });
    server.route("/elsewhere", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.status = 302, .headers = {{"Location", "https://example.com/"}}};
    });
    server.route("/page",
                 [](const TestHttpServer::Request&) { return TestHttpServer::Reply{.body = "hello"}; });
}

} // namespace

TEST(FollowingUrlOpenerTest, HandsOnOnlyARedirectToTheProgramsOwnSchemeOnTheMainLoopLater) {
    TestHttpServer server;
    addRoutes(server);
    std::vector<std::string> returns;
    FollowingUrlOpener opener("fb123://", [&](const std::string& url) { returns.push_back(url); });

    // Each fetch starts and open() answers before any answer came; a return never arrives
    // inside open().
    EXPECT_TRUE(opener.open(server.url("/elsewhere")));
    EXPECT_TRUE(opener.open(server.url("/page")));
    EXPECT_TRUE(opener.open(server.url("/dialog?state=S1")));
    EXPECT_TRUE(returns.empty());
    EXPECT_FALSE(opener.open("ftp://127.0.0.1/dialog"));

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !returns.empty(); }, 30));
    // Give the two other answers a moment to come: none of them may be handed on.
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(returns, std::vector<std::string>{"fb123://authorize#access_token=t&state=S1"});
}

TEST(FollowingUrlOpenerTest, NoAnswerOrAnOpenerGoneHandsNothingOn) {
    std::vector<std::string> returns;
    {
        // Nothing listens there: the failure is only logged.
        FollowingUrlOpener opener("fb123://", [&](const std::string& url) { returns.push_back(url); });
        std::string address;
        {
            TestHttpServer gone;
            address = gone.url("/dialog");
        }
        EXPECT_TRUE(opener.open(address));
        RunLoop::main().runFor(0.5);
    }
    TestHttpServer server;
    addRoutes(server);
    {
        // The opener is dropped before its fetch answers: the return goes nowhere.
        auto opener = std::make_unique<FollowingUrlOpener>(
            "fb123://", [&](const std::string& url) { returns.push_back(url); });
        EXPECT_TRUE(opener->open(server.url("/dialog?state=S2")));
        opener.reset();
        RunLoop::main().runFor(0.5);
    }
    EXPECT_TRUE(returns.empty());
}
