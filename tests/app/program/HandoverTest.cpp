/*
 * Feeds request lines to Handover::handle and checks two sides of the result: what a recording
 * delegate is told, and how a refused line is worded. A request is one line made of a verb, a
 * space and its argument; the last test checks the static functions that build such lines from
 * command line values, for which no application is needed. Two tests depend on the main run loop:
 * one handles its requests inside a complete headless run, the other lets an advance request drive
 * timers on a simulated clock.
 */
#include "app/program/Handover.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/sdl/WindowBackends.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

using orvelle::Handover;

namespace {

// Every kind of call goes into one list as text, so a single comparison checks the contents, the
// number and the order of calls across kinds.
struct RecordingDelegate : ui::ApplicationDelegate {
    std::vector<std::string> calls;
    bool applicationOpenURL(ui::Application&, const std::string& url, const std::string&,
                            const foundation::Value&) override {
        calls.push_back("open " + url);
        return false; // refused by the delegate: still accepted as handed over
    }
    void applicationDidReceiveRemoteNotification(ui::Application&,
                                                 const foundation::Value& userInfo) override {
        calls.push_back("push " + foundation::Json::serialize(userInfo).value());
    }
    void applicationDidRegisterForRemoteNotifications(ui::Application&,
                                                      const std::vector<std::uint8_t>& token) override {
        std::string text = "token";
        // std::to_string promotes the byte to an integer, so it is written in decimal: the request
        // "token 00aBff" is recorded as "token 0 171 255".
        for (auto byte : token)
            text += " " + std::to_string(byte);
        calls.push_back(text);
    }
};

std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the path is handed to a reader.
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(HandoverTest, HandsAcceptedLinesToTheDelegateAndRefusesTheOthers) {
    ui::Application application;
    RecordingDelegate delegate;
    // With false as the last argument no simulated clock is at hand, which is why "advance 10" is
    // among the refusals below.
    Handover handover(application, delegate, false);
    struct Case {
        std::string line;
        std::string refusal; // empty: accepted
    };
    const Case cases[] = {
        {"open orvelle-x.1+y://back?token=secret", ""},
        {"open mailto:a@example.org", ""},
        {"open no scheme", "not a URL"},
        {"open 1x://a", "not a URL"},
        {"open https://a/\tb", "not a URL"},
        {"open ", "not a URL"},
        {"push {\"aps\":{\"badge\":1}}", ""},
        {"push [1,2]", "the push message is not a JSON object"},
        {"push {", "the push message is not JSON"},
        {"push {\"a\":\"" + std::string(Handover::LargestPush, 'x') + "\"}", "larger than 4096 bytes"},
        {"token 00aBff", ""},
        {"token abc", "a push token is an even number of hexadecimal digits"},
        {"token zz", "a push token is an even number of hexadecimal digits"},
        {"token +1", "a push token is an even number of hexadecimal digits"},
        {"token ", "a push token is an even number of hexadecimal digits"},
        {"advance 10", "--advance needs a program started with --clock simulated:..."},
        {"launch missiles", "unknown request (open, push, token or advance)"},
        {"", "unknown request (open, push, token or advance)"},
    };
    for (const auto& each : cases) {
        auto result = handover.handle(each.line);
        if (each.refusal.empty()) {
            // The message is only evaluated when the expectation fails, so error() is not asked of
            // a successful result.
            EXPECT_TRUE(result) << each.line << ": " << result.error().message();
        } else {
            ASSERT_FALSE(result) << each.line;
            // Each refusal is looked for as a part of the message, which may say more around it.
            EXPECT_NE(result.error().message().find(each.refusal), std::string::npos)
                << result.error().message();
        }
    }
    // Four accepted lines leave four entries in the order given; a refused line must not reach the
    // delegate at all.
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"open orvelle-x.1+y://back?token=secret", "open mailto:a@example.org",
                                        "push {\"aps\":{\"badge\":1}}", "token 0 171 255"}));
}

TEST(HandoverTest, AHandedOverDocumentCountsAsAnActivation) {
    struct LifeCycle : RecordingDelegate {
        // Handover takes the delegate in its constructor, so the delegate can only learn of it
        // afterwards; the pointer has to be set before run() starts.
        Handover* handover = nullptr;
        void applicationDidFinishLaunching(ui::Application& application) override {
            application.window().setRootViewController(std::make_shared<ui::ViewController>("Root"));
            // Posted rather than handled at once, so that launching finishes and the first
            // "active" is recorded before any request.
            foundation::RunLoop::main().post([this, &application] {
                EXPECT_TRUE(handover->handle("open file:///tmp/orvelle.tbkx"));
                EXPECT_TRUE(handover->handle("open https://example.org/"));
                application.terminate();
            });
        }
        void applicationDidBecomeActive(ui::Application&) override { calls.push_back("active"); }
        void applicationWillResignActive(ui::Application&) override { calls.push_back("resign"); }
    };
    ui::Application application;
    LifeCycle delegate;
    Handover handover(application, delegate, false);
    delegate.handover = &handover;
    ui::Application::Options options;
    options.display = "headless";
    EXPECT_EQ(application.run(delegate, options, ui::makeWindowBackend(options.display)), 0);
    // Opening the file URL is followed by a "resign" and "active" pair, while the https URL adds
    // nothing but its own entry.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"active", "open file:///tmp/orvelle.tbkx", "resign",
                                                        "active", "open https://example.org/"}));
}

TEST(HandoverTest, AdvanceRunsTheMainLoopThroughItsTimersOnTheSimulatedClock) {
    testing_support::SimulatedTime time;
    ui::Application application;
    RecordingDelegate delegate;
    Handover handover(application, delegate, true);
    std::vector<int> fired;
    auto& loop = foundation::RunLoop::main();
    // Posted out of order on purpose: 30 before 10 shows that timers fire by due time, and 100
    // lies beyond the 60 seconds advanced.
    loop.postAfter(30, [&] { fired.push_back(30); });
    loop.postAfter(10, [&] { fired.push_back(10); });
    loop.postAfter(100, [&] { fired.push_back(100); });
    double before = foundation::Clock::shared().monotonic();
    // Nothing else runs the loop here, so handle() itself must have fired the due timers by the
    // time it returns.
    ASSERT_TRUE(handover.handle("advance 60"));
    EXPECT_EQ(fired, (std::vector<int>{10, 30}));
    EXPECT_GE(foundation::Clock::shared().monotonic() - before, 60);
    EXPECT_FALSE(handover.handle("advance ten"));
}

TEST(HandoverTest, LinesAreMadeFromTheCommandLine) {
    testing_support::TemporaryDirectory folder;
    // The file is spread over several lines, but a request has to fit on one, so pushLine writes
    // the JSON out again in compact form.
    auto good =
        Handover::pushLine(writeFile(folder.path() / "good.json", "{\n  \"aps\": {\"alert\": \"hi\"}\n}\n"));
    ASSERT_TRUE(good) << good.error().message();
    EXPECT_EQ(*good, "push {\"aps\":{\"alert\":\"hi\"}}");

    EXPECT_FALSE(Handover::pushLine(folder.path() / "missing.json"));
    EXPECT_FALSE(Handover::pushLine(writeFile(folder.path() / "list.json", "[1]")));
    // 5000 characters exceed the 4096 byte limit on a push, so the file is already refused while
    // the line is being made.
    EXPECT_FALSE(Handover::pushLine(
        writeFile(folder.path() / "big.json", "{\"a\":\"" + std::string(5000, 'x') + "\"}")));

    EXPECT_EQ(Handover::openLine("https://example.org/").value(), "open https://example.org/");
    EXPECT_FALSE(Handover::openLine("https://example.org/a b"));
    EXPECT_EQ(Handover::advanceLine(90.5), "advance 90.5");
    EXPECT_EQ(Handover::tokenLine("ab01"), "token ab01");
}
