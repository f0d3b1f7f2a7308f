/*
 * Tests the program as a whole in its window, from the first start to the end by SIGTERM. One test
 * covers the tabs, full screen, hand-overs from later starts and the saved settings; the other
 * sets a simulated clock and moves it from outside. Clicks and view maps go through
 * ProgramSession, and handOver runs a second process whose exit status tells how the request was
 * received. Within a test one process serves all steps, so each step has to leave the window
 * usable for the next.
 */
#include "tests/e2e/program/ProgramSession.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace program_e2e;
using testing_support::ChildProcess;

// The tab bar buttons with tags 11 and 12 lead to selectedTab 0 and 1, so tag and index differ by
// 11.
TEST(ProgramXvfbTest, OneWindowWhoseTabsAndFullScreenWorkAndTakesHandOvers) {
    ProgramSession session;
    ASSERT_TRUE(session.ok()) << session.error();
    EXPECT_EQ(session.windowCount(), 1);

    // The tab buttons switch tabs.
    ASSERT_TRUE(
        session.waitFor([](const foundation::Value& now) { return findView(now, tagged(12)) != nullptr; }));
    auto map = session.viewMap();
    EXPECT_EQ(map["selectedTab"].integer(), 0);
    // Points into map, which is therefore kept in a variable until the click is done.
    const auto* second = findView(map, tagged(12));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(session.clickUntil(*second, [](const foundation::Value& now) {
        const auto* button = findView(now, tagged(12));
        // Asks for the tab number and the button's selected mark in one map, so that the content
        // and the bar must agree.
        return now["selectedTab"].integer() == 1 && button && (*button)["selected"].boolean() == true;
    }));
    auto onSecond = session.viewMap();
    const auto* first = findView(onSecond, tagged(11));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(session.clickUntil(
        *first, [](const foundation::Value& now) { return now["selectedTab"].integer() == 0; }));

    // The full-screen button hides the tab bar, and brings it back.
    ASSERT_TRUE(session.waitFor(
        [](const foundation::Value& now) { return findView(now, named("fullScreenButton")); }));
    // This copies the view, since the map it comes from is a temporary that ends with the
    // statement.
    auto fullScreen = *findView(session.viewMap(), named("fullScreenButton"));
    // The bar must be there first, or its absence after the click would prove nothing.
    ASSERT_NE(findView(session.viewMap(), named("tabBarView")), nullptr);
    EXPECT_TRUE(session.clickUntil(fullScreen, [](const foundation::Value& now) {
        return findView(now, named("tabBarView")) == nullptr;
    }));
    auto inFullScreen = session.viewMap();
    // Looked up again in the new map, so the click goes to where the button is in full screen.
    auto again = findView(inFullScreen, named("fullScreenButton"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(session.clickUntil(*again, [](const foundation::Value& now) {
        const auto* bar = findView(now, named("tabBarView"));
        // The bar is back in its place at the bottom edge: 700 + 68 = 768, the window's height.
        return bar && (*bar)["h"].integer() == 68 && (*bar)["y"].integer() == 700;
    }));

    // Later starts hand over to it and open no window of their own.
    testing_support::TemporaryDirectory files;
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete before a later start reads them.
    std::ofstream(files.path() / "push.json") << R"({"aps": {"alert": "Hello", "badge": 1}})";
    // Valid JSON, but an array and not an object, which --push answers with status 1 just like a
    // missing file.
    std::ofstream(files.path() / "list.json") << "[1, 2]";
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 0 means the request was taken, 1 that it was refused, and 2 that the option itself is
    // not known.
    const Case cases[] = {
        {{"https://example.org/return?token=1"}, 0},
        {{"--push", (files.path() / "push.json").string()}, 0},
        {{"not a url"}, 1},
        {{"--push", (files.path() / "list.json").string()}, 1},
        {{"--push", (files.path() / "missing.json").string()}, 1},
        {{"--advance", "10"}, 1}, // not on a simulated clock
        {{}, 1},                  // nothing to hand over
        {{"--bogus"}, 2},
    };
    // The message tests for the case without arguments, as element 0 of an empty vector must not
    // be read.
    for (const auto& each : cases)
        EXPECT_EQ(session.handOver(each.arguments), each.status)
            << (each.arguments.empty() ? "" : each.arguments[0]);
    EXPECT_EQ(session.windowCount(), 1);

    // SIGTERM ends it after saving the settings.
    ::kill(session.program().pid(), SIGTERM);
    // The wait comes before the look at the archive, which may be written only while the program
    // ends.
    EXPECT_EQ(session.program().wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(session.home() / "Documents" / ".Settings.archive"));
    // Where plistutil is installed, converting the archive shows that it is a readable property
    // list. Elsewhere this step is left out.
    if (ChildProcess::inPath("plistutil")) {
        EXPECT_EQ(ChildProcess::run({"plistutil", "-i",
                                     (session.home() / "Documents" / ".Settings.archive").string(), "-o",
                                     (files.path() / "settings.xml").string()}),
                  0);
    }
}

// On a simulated clock time moves only by --advance, and the window still takes clicks.
TEST(ProgramXvfbTest, ASimulatedClockMovesByAdvanceAndTheWindowStillTakesInput) {
    ProgramSession session({"--clock", "simulated:2026-03-01 06:00:00"});
    ASSERT_TRUE(session.ok()) << session.error();
    // Makes a check that compares the map's time as text, so the expected string must have exactly
    // the map's format.
    auto timeIs = [](std::string expected) {
        return [expected](const foundation::Value& now) {
            const auto* time = now["time"].string();
            return time && *time == expected;
        };
    };
    // Confirms the start time before it is moved, so that the later time can be put down to the
    // advance.
    EXPECT_TRUE(session.waitFor(timeIs("2026-03-01 06:00:00")));
    // 5400 seconds are 90 minutes, which takes 06:00:00 to 07:30:00.
    EXPECT_EQ(session.handOver({"--advance", "5400"}), 0);
    // The map of the last frame is written before the answer.
    EXPECT_TRUE(timeIs("2026-03-01 07:30:00")(session.viewMap()));

    ASSERT_TRUE(
        session.waitFor([](const foundation::Value& now) { return findView(now, tagged(13)) != nullptr; }));
    auto map = session.viewMap();
    // The pauses in clickUntil pass in real time, so the click has to take effect while the
    // simulated clock stands still. Tag 13 leads to tab 2.
    EXPECT_TRUE(session.clickUntil(*findView(map, tagged(13)), [](const foundation::Value& now) {
        return now["selectedTab"].integer() == 2;
    }));
    // A negative step gets status 2, unlike the status 1 for a valid step sent to a program
    // without a simulated clock.
    EXPECT_EQ(session.handOver({"--advance", "-3"}), 2);
    ::kill(session.program().pid(), SIGTERM);
    EXPECT_EQ(session.program().wait(), 0);
}
