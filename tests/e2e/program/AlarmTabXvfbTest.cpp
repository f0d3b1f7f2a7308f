#include "core/settings/ArchivedClasses.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/e2e/program/ProgramSession.h"
#include "tests/e2e/ui-demo/WindowDump.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

using namespace program_e2e;
using testing_support::ChildProcess;

namespace {

ViewCheck withAction(std::string action, int tag) {
    return [action, tag](const foundation::Dictionary& view) {
        const auto* named = view["action"].string();
        return named && *named == action && view["tag"].integer() == tag;
    };
}

std::string textOf(const foundation::Value& map, const std::string& outlet) {
    const auto* view = findView(map, named(outlet));
    const auto* text = view ? (*view)["text"].string() : nullptr;
    return text ? *text : std::string();
}

bool shows(const foundation::Value& map, const std::string& outlet) {
    return findView(map, named(outlet)) != nullptr;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

// The English text of a key of the bundle's strings.
std::string englishText(const std::string& key) {
    auto folder = foundation::Bundle::main().pathForResource("en", "lproj");
    return folder ? foundation::Bundle(*folder).localizedString(key) : key;
}

// Whether xdotool dragged from one point to another in small steps.
bool drag(const std::vector<std::string>& environment, int fromX, int y, int toX) {
    std::vector<std::string> command = {"xdotool",         "mousemove", std::to_string(fromX),
                                        std::to_string(y), "mousedown", "1"};
    for (int step = 1; step <= 10; ++step) {
        for (const char* part : {"sleep", "0.05", "mousemove"})
            command.emplace_back(part);
        command.push_back(std::to_string(fromX + (toX - fromX) * step / 10));
        command.push_back(std::to_string(y));
    }
    for (const char* part : {"sleep", "0.1", "mouseup", "1"})
        command.emplace_back(part);
    return ChildProcess::run(command, environment) == 0;
}

// A quiet night's motion and a silent microphone kept in files, and orvelle started with them
// on a simulated clock at 07:15 (its standard error captured).
std::unique_ptr<ProgramSession> quietMorning(const testing_support::TemporaryDirectory& files) {
    const auto motion = files.path() / "quiet.csv";
    {
        std::ofstream file(motion);
        file << "t,x,y,z\n";
        for (int tenth = 0; tenth <= 36000; ++tenth)
            file << tenth / 10.0 << ",0.001,-0.002,-1.0\n";
    }
    const auto silence = files.path() / "silence.wav";
    media_testing::writeSound(silence, std::vector<float>(22050, 0.0f), 22050, 1,
                              SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    return std::make_unique<ProgramSession>(
        std::vector<std::string>{"--clock", "simulated:2026-03-10 07:15:00", "--accelerometer",
                                 "replay:" + motion.string(), "--microphone", "file:" + silence.string()},
        std::vector<std::string>{}, true);
}

// Drags the knob past the right end of its track until the night runs; whether it does.
bool startNight(ProgramSession& session) {
    const foundation::Value idle = session.viewMap();
    const auto* knob = findView(idle, named("startAlarmButton"));
    if (!knob)
        return false;
    int knobX = int((*knob)["x"].intValue() + (*knob)["w"].intValue() / 2);
    int knobY = int((*knob)["y"].intValue() + (*knob)["h"].intValue() / 2);
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Past the track's end (310 points of travel), but inside the window, where the
        // button's release is seen.
        if (!drag(session.environment(), knobX, knobY, std::min(knobX + 380, 1016)))
            return false;
        if (session.waitFor([](const foundation::Value& now) {
                return shows(now, "stopButton") && !shows(now, "startAlarmButton");
            }))
            return true;
    }
    return false;
}

} // namespace

// A night in the real window on a simulated clock: the mode arrows, a skin chosen in the
// chooser, the slide, two rings with a snooze between, the stop and its no-data alert; then
// what the night and the settings left on disk, and what the screen looked like.
TEST(AlarmTabXvfbTest, ANightStartedBySlidingRingsSnoozesRingsAndEndsWithTheNoDataAlert) {
    testing_support::TemporaryDirectory files;
    auto started = quietMorning(files);
    ProgramSession& session = *started;
    ASSERT_TRUE(session.ok()) << session.error() << "\n" << session.standardError();
    ASSERT_TRUE(session.waitFor([](const foundation::Value& now) {
        return findView(now, withAction("changeAlarmMode:", 1)) && shows(now, "startAlarmButton");
    }));
    const std::string firstMode = textOf(session.viewMap(), "alarmModeButton");
    ASSERT_FALSE(firstMode.empty());

    // The arrows go to the next mode and back, with no time moved after the click.
    ASSERT_TRUE(session.clickUntil(*findView(session.viewMap(), withAction("changeAlarmMode:", 1)),
                                   [&](const foundation::Value& now) {
                                       std::string shown = textOf(now, "alarmModeButton");
                                       return !shown.empty() && shown != firstMode;
                                   }));
    ASSERT_TRUE(session.clickUntil(
        *findView(session.viewMap(), withAction("changeAlarmMode:", -1)),
        [&](const foundation::Value& now) { return textOf(now, "alarmModeButton") == firstMode; }));

    // The chooser: the second skin, then a tap outside closes it.
    ASSERT_TRUE(session.clickUntil(
        *findView(session.viewMap(), named("switchClocksButton")), [](const foundation::Value& now) {
            return !now["popover"].isNull() && findView(now, withAction("selectSkinPressed:", 2));
        }));
    ASSERT_TRUE(session.clickUntil(
        *findView(session.viewMap(), withAction("selectSkinPressed:", 2)), [](const foundation::Value& now) {
            const auto* icon = findView(now, named("selectedSkinImageView"));
            const auto* image = icon ? (*icon)["image"].string() : nullptr;
            return image && *image == "skin_midnight_small.png" && !now["popover"].isNull();
        }));
    foundation::Dictionary outside;
    outside.set("x", 900), outside.set("y", 380), outside.set("w", 2), outside.set("h", 2);
    ASSERT_TRUE(
        session.clickUntil(outside, [](const foundation::Value& now) { return now["popover"].isNull(); }));
    ASSERT_TRUE(session.screenshot(files.path() / "idle.xwd"));

    ASSERT_TRUE(startNight(session));
    ASSERT_TRUE(session.screenshot(files.path() / "running.xwd"));

    // Just past 07:30: it rings and offers snooze.
    ASSERT_EQ(session.handOver({"--advance", "905"}), 0);
    ASSERT_TRUE(session.waitFor([&](const foundation::Value& now) {
        return shows(now, "snoozeButton") && count(session.standardError(), "********* ALARM") == 1;
    })) << session.standardError();
    ASSERT_TRUE(session.screenshot(files.path() / "ringing.xwd"));

    // Snooze; 545 s later it rings again.
    ASSERT_TRUE(session.clickUntil(*findView(session.viewMap(), named("snoozeButton")),
                                   [](const foundation::Value& now) { return !shows(now, "snoozeButton"); }));
    ASSERT_EQ(session.handOver({"--advance", "545"}), 0);
    ASSERT_TRUE(session.waitFor([&](const foundation::Value& now) {
        return shows(now, "snoozeButton") && count(session.standardError(), "********* ALARM") == 2;
    })) << session.standardError();

    // Stop: a night under half an hour has no statistics to show.
    const std::string tooShort = englishText("TooShortForDataAnalyzing");
    auto alertShown = [&](const foundation::Value& now) {
        const foundation::Array* buttons = now["alert"]["buttons"].array();
        return now["alert"]["message"].stringValue() == tooShort && buttons && buttons->size() == 1 &&
               (*buttons)[0]["text"].stringValue() == "Ok";
    };
    ASSERT_TRUE(session.clickUntil(*findView(session.viewMap(), named("stopButton")), alertShown));
    ASSERT_TRUE(session.screenshot(files.path() / "alert.xwd"));
    // "Ok" closes it; its fading out takes a moment of the clock.
    const foundation::Value alerting = session.viewMap();
    const foundation::Dictionary& ok = *alerting["alert"]["buttons"].array()->front().dictionary();
    ASSERT_EQ(ChildProcess::run({"xdotool", "mousemove",
                                 std::to_string(ok["x"].intValue() + ok["w"].intValue() / 2),
                                 std::to_string(ok["y"].intValue() + ok["h"].intValue() / 2), "click", "1"},
                                session.environment()),
              0);
    ASSERT_TRUE(session.waitFor([&](const foundation::Value&) {
        session.handOver({"--advance", "1"});
        const foundation::Value now = session.viewMap();
        return now["alert"].isNull() && shows(now, "startAlarmButton");
    }));

    ::kill(session.program().pid(), SIGTERM);
    ASSERT_EQ(session.program().wait(), 0);

    // The night's folder: a log of three 8-byte columns a second, and statistics of no cycle.
    std::vector<std::filesystem::path> nights;
    for (const auto& entry : std::filesystem::directory_iterator(session.home() / "Documents" / "stat"))
        nights.push_back(entry.path());
    ASSERT_EQ(nights.size(), 1u);
    auto log = foundation::File::read(nights[0] / "eventlog.dat", 1 << 24);
    ASSERT_TRUE(log) << log.error().message();
    ASSERT_GE(log->size(), 12u);
    std::int32_t mask = 0;
    std::memcpy(&mask, log->data() + 8, 4);
    EXPECT_EQ(mask, 0x0E);
    EXPECT_EQ((log->size() - 12) % 24, 0u);
    std::size_t records = (log->size() - 12) / 24;
    EXPECT_GT(records, 1200u);
    EXPECT_LT(records, 1600u);
    auto stats = foundation::File::read(nights[0] / "stats.dat", 4096);
    ASSERT_TRUE(stats) << stats.error().message();
    ASSERT_EQ(stats->size(), 240u);
    std::int32_t cycles = -1;
    std::memcpy(&cycles, stats->data(), 4);
    EXPECT_EQ(cycles, 0);

    // The settings archive keeps the night's start and the chosen skin.
    const auto xml = files.path() / "settings.xml";
    ASSERT_EQ(
        ChildProcess::run({"plistutil", "-i", (session.home() / "Documents" / ".Settings.archive").string(),
                           "-o", xml.string()}),
        0);
    auto text = foundation::File::read(xml, 1 << 24);
    ASSERT_TRUE(text);
    std::string settings(text->begin(), text->end());
    EXPECT_NE(settings.find("<string>AlarmStartTimeKey</string>"), std::string::npos);
    EXPECT_NE(settings.find("<string>CurrentClockSkin</string>"), std::string::npos);
    orvelle::registerArchivedClasses();
    auto archive =
        foundation::KeyedUnarchiver::readFile(session.home() / "Documents" / ".Settings.archive", "data");
    ASSERT_TRUE(archive) << archive.error().message();
    EXPECT_EQ((*archive)["CurrentClockSkin"].integer(), 1);
    EXPECT_NE((*archive)["AlarmStartTimeKey"].date(), nullptr);

    // The four screens were drawn, and each looked different.
    std::vector<e2e::WindowDump> dumps;
    for (const char* name : {"idle.xwd", "running.xwd", "ringing.xwd", "alert.xwd"}) {
        auto bytes = foundation::File::read(files.path() / name, 1 << 26);
        ASSERT_TRUE(bytes) << name;
        e2e::WindowDump dump;
        ASSERT_TRUE(dump.read(*bytes)) << name;
        std::set<std::array<int, 3>> colours;
        for (int y = 0; y < dump.height; y += 16)
            for (int x = 0; x < dump.width; x += 16)
                colours.insert(dump.pixel(x, y));
        EXPECT_GT(colours.size(), 20u) << name << " looks blank";
        dumps.push_back(std::move(dump));
    }
    for (std::size_t a = 0; a < dumps.size(); ++a)
        for (std::size_t b = a + 1; b < dumps.size(); ++b)
            EXPECT_NE(dumps[a].bytes, dumps[b].bytes) << a << " and " << b << " look the same";
}

// SIGTERM while the alarm rings ends the program, though nothing moves the simulated clock
// once the main loop has stopped.
TEST(AlarmTabXvfbTest, SigtermWhileRingingEndsTheProgram) {
    testing_support::TemporaryDirectory files;
    auto started = quietMorning(files);
    ProgramSession& session = *started;
    ASSERT_TRUE(session.ok()) << session.error() << "\n" << session.standardError();
    ASSERT_TRUE(session.waitFor([](const foundation::Value& now) { return shows(now, "startAlarmButton"); }));
    ASSERT_TRUE(startNight(session));
    ASSERT_EQ(session.handOver({"--advance", "905"}), 0);
    ASSERT_TRUE(session.waitFor([](const foundation::Value& now) { return shows(now, "snoozeButton"); }))
        << session.standardError();

    ::kill(session.program().pid(), SIGTERM);
    const std::optional<int> status = session.program().waitFor(30);
    if (!status)
        ::kill(session.program().pid(), SIGKILL);
    ASSERT_TRUE(status) << "orvelle still runs after SIGTERM\n" << session.standardError();
    EXPECT_EQ(*status, 0);
}
