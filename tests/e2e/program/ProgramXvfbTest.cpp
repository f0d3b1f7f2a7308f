#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using testing_support::ChildProcess;

namespace {

// orvelle in a real X window on a private Xvfb screen, with a home, a socket folder and a
// view map of its own.
class ProgramSession {
public:
    explicit ProgramSession(const std::vector<std::string>& extra = {}) {
        if (!ChildProcess::inPath("xdotool")) {
            m_error = "xdotool is not installed (scripts/setup installs it)";
            return;
        }
        m_server = testing_support::XvfbServer::start(1024, 768, m_error);
        if (!m_server)
            return;
        std::filesystem::create_directories(runtime());
        std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
        m_environment = {"DISPLAY=" + m_server->display(),
                         "SDL_VIDEODRIVER=x11",
                         "SDL_AUDIODRIVER=dummy",
                         "ORVELLE_DISPLAY=sdl",
                         "ORVELLE_SCALE=1",
                         "ORVELLE_WINDOW_SIZE=1024x768",
                         "XDG_RUNTIME_DIR=" + runtime().string(),
                         "ORVELLE_LOCATION=none",
                         "ORVELLE_VOLUME=gain"};
        std::vector<std::string> arguments = {
            ORVELLE_PROGRAM, "--home", home().string(),   "--view-map", viewMapPath().string(),
            "--network",     "off",    "--accelerometer", "none",       "--microphone",
            "none"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        m_program = ChildProcess::start(arguments, m_environment);
        if (!m_program)
            m_error = "orvelle does not start";
        else if (!waitFor([](const foundation::Value& map) { return map["selectedTab"].isNumber(); }))
            m_error = "orvelle wrote no view map with the tab container";
    }

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    std::filesystem::path home() const { return m_folder.path() / "home"; }
    std::filesystem::path runtime() const { return m_folder.path() / "runtime"; }
    std::filesystem::path viewMapPath() const { return m_folder.path() / "map.json"; }
    ChildProcess& program() { return *m_program; }

    foundation::Value viewMap() const {
        auto bytes = foundation::File::read(viewMapPath(), 1 << 22);
        if (!bytes)
            return {};
        auto value = foundation::Json::parse(std::string(bytes->begin(), bytes->end()));
        return value ? *value : foundation::Value();
    }
    // Waits (up to a minute) until the view map passes the check.
    bool waitFor(const std::function<bool(const foundation::Value&)>& check) const {
        for (int attempt = 0; attempt < 600; ++attempt) {
            if (auto map = viewMap(); map.dictionary() && check(map))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Clicks the middle of the view until the view map passes the check (SDL drops clicks
    // that come just after the window took the focus).
    bool clickUntil(const foundation::Dictionary& view,
                    const std::function<bool(const foundation::Value&)>& check) {
        int x = int(view["x"].integer().value_or(0) + view["w"].integer().value_or(0) / 2);
        int y = int(view["y"].integer().value_or(0) + view["h"].integer().value_or(0) / 2);
        for (int attempt = 0; attempt < 10; ++attempt) {
            ChildProcess::run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"},
                              m_environment);
            for (int wait = 0; wait < 30; ++wait) {
                if (auto map = viewMap(); map.dictionary() && check(map))
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return false;
    }
    // Runs `orvelle --home HOME arguments...` as a later start; its exit status.
    int handOver(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {ORVELLE_PROGRAM, "--home", home().string()});
        return ChildProcess::run(arguments, m_environment);
    }
    // The visible windows named Orvelle.
    int windowCount() const {
        auto search =
            ChildProcess::start({"xdotool", "search", "--onlyvisible", "--name", "^Orvelle$"}, m_environment);
        int count = 0;
        while (search && search->readLine(10))
            ++count;
        return count;
    }

private:
    testing_support::TemporaryDirectory m_folder;
    std::unique_ptr<testing_support::XvfbServer> m_server;
    std::vector<std::string> m_environment;
    std::unique_ptr<ChildProcess> m_program;
    std::string m_error;
};

// The first view in the map that passes the check; nullptr when none.
const foundation::Dictionary* findView(const foundation::Value& map,
                                       const std::function<bool(const foundation::Dictionary&)>& check) {
    if (const auto* views = map["views"].array())
        for (const auto& view : *views)
            if (view.dictionary() && check(*view.dictionary()))
                return view.dictionary();
    return nullptr;
}

std::function<bool(const foundation::Dictionary&)> named(std::string name) {
    return [name](const foundation::Dictionary& view) {
        const auto* text = view["name"].string();
        return text && *text == name;
    };
}

std::function<bool(const foundation::Dictionary&)> tagged(int tag) {
    return [tag](const foundation::Dictionary& view) {
        // The tab bar's buttons: the music tab's own chooser buttons carry tags of the same range.
        const auto* kind = view["kind"].string();
        const auto* action = view["action"].string();
        return view["tag"].integer() == tag && kind && *kind == "button" && action &&
               *action == "onTabButton";
    };
}

} // namespace

TEST(ProgramXvfbTest, OneWindowWhoseTabsAndFullScreenWorkAndTakesHandOvers) {
    ProgramSession session;
    ASSERT_TRUE(session.ok()) << session.error();
    EXPECT_EQ(session.windowCount(), 1);

    // The tab buttons switch tabs.
    ASSERT_TRUE(
        session.waitFor([](const foundation::Value& now) { return findView(now, tagged(12)) != nullptr; }));
    auto map = session.viewMap();
    EXPECT_EQ(map["selectedTab"].integer(), 0);
    const auto* second = findView(map, tagged(12));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(session.clickUntil(*second, [](const foundation::Value& now) {
        const auto* button = findView(now, tagged(12));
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
    auto fullScreen = *findView(session.viewMap(), named("fullScreenButton"));
    ASSERT_NE(findView(session.viewMap(), named("tabBarView")), nullptr);
    EXPECT_TRUE(session.clickUntil(fullScreen, [](const foundation::Value& now) {
        return findView(now, named("tabBarView")) == nullptr;
    }));
    auto inFullScreen = session.viewMap();
    auto again = findView(inFullScreen, named("fullScreenButton"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(session.clickUntil(*again, [](const foundation::Value& now) {
        const auto* bar = findView(now, named("tabBarView"));
        return bar && (*bar)["h"].integer() == 68 && (*bar)["y"].integer() == 700;
    }));

    // Later starts hand over to it and open no window of their own.
    testing_support::TemporaryDirectory files;
    std::ofstream(files.path() / "push.json") << R"({"aps": {"alert": "Hello", "badge": 1}})";
    std::ofstream(files.path() / "list.json") << "[1, 2]";
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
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
    for (const auto& each : cases)
        EXPECT_EQ(session.handOver(each.arguments), each.status)
            << (each.arguments.empty() ? "" : each.arguments[0]);
    EXPECT_EQ(session.windowCount(), 1);

    // SIGTERM ends it after saving the settings.
    ::kill(session.program().pid(), SIGTERM);
    EXPECT_EQ(session.program().wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(session.home() / "Documents" / ".Settings.archive"));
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
    auto timeIs = [](std::string expected) {
        return [expected](const foundation::Value& now) {
            const auto* time = now["time"].string();
            return time && *time == expected;
        };
    };
    EXPECT_TRUE(session.waitFor(timeIs("2026-03-01 06:00:00")));
    EXPECT_EQ(session.handOver({"--advance", "5400"}), 0);
    // The map of the last frame is written before the answer.
    EXPECT_TRUE(timeIs("2026-03-01 07:30:00")(session.viewMap()));

    ASSERT_TRUE(
        session.waitFor([](const foundation::Value& now) { return findView(now, tagged(13)) != nullptr; }));
    auto map = session.viewMap();
    EXPECT_TRUE(session.clickUntil(*findView(map, tagged(13)), [](const foundation::Value& now) {
        return now["selectedTab"].integer() == 2;
    }));
    EXPECT_EQ(session.handOver({"--advance", "-3"}), 2);
    ::kill(session.program().pid(), SIGTERM);
    EXPECT_EQ(session.program().wait(), 0);
}
