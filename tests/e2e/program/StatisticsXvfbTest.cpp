/*
 * Checks the statistics tab in a real window, using the view map for labels, rows and button
 * images, and screenshots for the graph. The fixture writes night folders with known contents into
 * the session's home, and the test then walks from one night and mode to the next. After most
 * steps it waits for the map to show the change and then for the graph's pixels to differ from the
 * picture taken before. Each picture is the baseline for the next, so the steps cannot be
 * reordered freely.
 */
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "tests/e2e/program/ProgramSession.h"
#include "tests/e2e/ui-demo/WindowDump.h"
#include "tests/history/NightFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using program_e2e::findView;
using program_e2e::named;
using program_e2e::ProgramSession;
using program_e2e::tagged;
using program_e2e::ViewCheck;

namespace {

namespace fs = std::filesystem;

// Noon UTC of a December 2026 day, as the engine names the night's folder.
double noon(int day) {
    // Days count from 1, so noon(1) adds nothing and noon(5) adds four days, giving 1796472000.
    return 1796126400.0 + (day - 1) * 86400.0; // 1 December 2026, 12:00 UTC
}

// A missing view or text becomes an empty string, so a comparison fails normally instead of
// following a null pointer. An empty string also never passes the tests for a day at the start.
std::string text(const foundation::Dictionary* view) {
    const auto* shown = view ? (*view)["text"].string() : nullptr;
    return shown ? *shown : std::string();
}

std::string imageOf(const foundation::Value& map, const std::string& name) {
    const auto* view = findView(map, named(name));
    const auto* image = view ? (*view)["image"].string() : nullptr;
    return image ? *image : std::string();
}

ViewCheck textStarting(std::string kind, std::string start) {
    return [kind, start](const foundation::Dictionary& view) {
        const auto* shownKind = view["kind"].string();
        const auto* shown = view["text"].string();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. The space in a prefix such as "5 " ends the number: "1 " would not match a
        // text beginning with "12 ".
        return shownKind && *shownKind == kind && shown && shown->rfind(start, 0) == 0;
    };
}

// The statistics tab of orvelle in a real window over two December nights: the 5th without
// clips, the 12th with two, and a damaged folder that is left out.
class StatisticsXvfbTest : public ::testing::Test {
protected:
    std::unique_ptr<ProgramSession> session;
    testing_support::TemporaryDirectory shots;
    // Numbers the screenshots, so each one gets a file of its own.
    int shotCount = 0;

    void SetUp() override {
        // The time zone is fixed to UTC because noon() counts in UTC and the test compares day
        // numbers in labels. The other variable makes Mesa draw OpenGL in software, so no graphics
        // hardware is needed.
        session = std::make_unique<ProgramSession>(
            std::vector<std::string>{}, std::vector<std::string>{"LIBGL_ALWAYS_SOFTWARE=1", "TZ=UTC"});
        fs::path stat = session->home() / "Documents" / "stat";
        for (int day : {5, 12}) {
            // 21600 values, as many as the night has seconds.
            std::vector<double> values(6 * 3600);
            // A sine wave around 1, raised by 2 for the first 60 of every 1800 values, so the
            // values stay between 0 and 4. The day stretches the wave: its argument grows by 1
            // every 300 values on the 5th and every 720 on the 12th, which gives the two nights
            // different curves.
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = 1 + std::sin(double(i) / (day * 60.0)) + (i % 1800 < 60 ? 2 : 0);
            // The two nights differ in cycle count and clips, and the test expects these numbers
            // in the labels.
            nights_testing::writeNightFolder(
                stat,
                {.name = nights_testing::folderName(noon(day)),
                 .stats = nights_testing::StoredStats{.cycles = day == 5 ? 3 : 4,
                                                      .lengthSeconds = 6 * 3600,
                                                      .cycleMinutes = {90, 90, 90, 90}},
                 .logMask = 0x0E,
                 .logValues = values,
                 .clips = day == 12 ? std::vector<std::string>{"audio-1800-1805.wav", "audio-9000-9004.wav"}
                                    : std::vector<std::string>{}});
        }
        // The 8th lies between the two good nights and has only a stats.dat of five bytes.
        fs::create_directories(stat / nights_testing::folderName(noon(8)));
        std::ofstream(stat / nights_testing::folderName(noon(8)) / "stats.dat") << "short";
    }

    bool click(const ViewCheck& target, const std::function<bool(const foundation::Value&)>& done) {
        const foundation::Dictionary* found = nullptr;
        foundation::Value map;
        // The copy keeps the map that found points into alive until the click below.
        if (!session->waitFor([&](const foundation::Value& now) {
                map = now;
                found = findView(map, target);
                return found != nullptr;
            }))
            return false;
        return session->clickUntil(*found, done);
    }
    std::string dump() const {
        auto json = foundation::Json::serialize(session->viewMap());
        return json ? *json : "no view map";
    }
    // The graph's pixels right of its legend and explanations, from a screenshot.
    std::vector<std::array<int, 3>> graphPixels() {
        // An empty result means there is no picture yet: no graph in the map, no screenshot, or a
        // dump that could not be read. The waiting helpers simply try again.
        auto map = session->viewMap();
        const auto* graph = findView(map, named("glView"));
        if (!graph)
            return {};
        int x0 = int((*graph)["x"].integer().value_or(0)), y0 = int((*graph)["y"].integer().value_or(0));
        int w = int((*graph)["w"].integer().value_or(0)), h = int((*graph)["h"].integer().value_or(0));
        fs::path file = shots.path() / ("shot" + std::to_string(shotCount++) + ".xwd");
        if (!session->screenshot(file))
            return {};
        auto bytes = foundation::File::read(file, 1 << 26);
        e2e::WindowDump dump;
        if (!bytes || !dump.read(*bytes))
            return {};
        std::vector<std::array<int, 3>> pixels;
        // The view's place in the map is used directly as a place in the screenshot, cut off at
        // the picture's edges. Taking every second pixel both ways leaves about a quarter of them.
        // As long as the graph keeps its place and size, two results hold the same points in the
        // same order and can be compared whole.
        for (int y = y0; y < y0 + h && y < dump.height; y += 2)
            for (int x = x0 + 400; x < x0 + w && x < dump.width; x += 2)
                pixels.push_back(dump.pixel(x, y));
        return pixels;
    }
    // Waits (up to ten seconds) for the graph to show something other than before.
    std::vector<std::array<int, 3>> changedFrom(const std::vector<std::array<int, 3>>& before) {
        std::vector<std::array<int, 3>> now;
        // The 50 pauses of 200 milliseconds add up to ten seconds, and the screenshots take time
        // on top. If nothing changes, the last picture is returned, and the caller's EXPECT_NE
        // reports it.
        for (int attempt = 0; attempt < 50; ++attempt) {
            now = graphPixels();
            if (!now.empty() && now != before)
                return now;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return now;
    }
    // Waits (up to ten seconds) for the graph's first drawn frame: more colours than the
    // background and frame of a graph still being drawn.
    std::vector<std::array<int, 3>> drawnGraph() {
        std::vector<std::array<int, 3>> now;
        for (int attempt = 0; attempt < 50; ++attempt) {
            now = graphPixels();
            // The set leaves one entry per colour, so its size is the number of different colours.
            if (std::set<std::array<int, 3>>(now.begin(), now.end()).size() > 3)
                return now;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return now;
    }
};

TEST_F(StatisticsXvfbTest, NightsModesArrowsLegendAndZoomInTheRealWindow) {
    ASSERT_TRUE(session->ok()) << session->error();
    // The tab opens on the night nearest today: the 12th, with clips, in the phases mode.
    ASSERT_TRUE(click(tagged(14), [](const foundation::Value& map) {
        return text(findView(map, named("dayLabel"))).rfind("12 ", 0) == 0 &&
               imageOf(map, "switchImageView") == "btn_phases.png";
    })) << dump();
    auto map = session->viewMap();
    // These follow from the night's folder: 21600 seconds are 6:00, the cycle count is 4, and
    // there are two clips.
    EXPECT_EQ(text(findView(map, named("sleepLengthLabel"))), "- 6:00");
    EXPECT_EQ(text(findView(map, named("deepSleepPhasesLabel"))), "4");
    EXPECT_EQ(text(findView(map, named("noiseDisturbancesLabel"))), "2");
    EXPECT_EQ(findView(map, textStarting("cell", "8 ")), nullptr); // the damaged night
    auto phases = drawnGraph();
    ASSERT_FALSE(phases.empty());
    // Counted again because drawnGraph also returns its last picture when the time runs out.
    std::set<std::array<int, 3>> colours(phases.begin(), phases.end());
    EXPECT_GT(colours.size(), 3u) << "the graph is drawn";

    // The noises mode.
    ASSERT_TRUE(click(named("noisesButton"), [](const foundation::Value& now) {
        return imageOf(now, "switchImageView") == "btn_noises.png";
    })) << dump();
    // The map can name the new mode before the graph is redrawn, so the pixels get a wait of their
    // own.
    auto noises = changedFrom(phases);
    EXPECT_NE(noises, phases);

    // The night of the 5th has no clips: phases only, without the noises button.
    ASSERT_TRUE(click(textStarting("cell", "5 "), [](const foundation::Value& now) {
        // The label and the selected row are both required in the same map, so the wait does not
        // end when only one of them has changed.
        const auto* row = findView(now, textStarting("cell", "5 "));
        return text(findView(now, named("dayLabel"))).rfind("5 ", 0) == 0 && row &&
               (*row)["selected"].boolean() == true;
    })) << dump();
    map = session->viewMap();
    EXPECT_EQ(imageOf(map, "switchImageView"), "btn_phases_only.png");
    EXPECT_EQ(findView(map, named("noisesButton")), nullptr);
    EXPECT_EQ(text(findView(map, named("deepSleepPhasesLabel"))), "3");
    EXPECT_EQ(text(findView(map, named("lightSleepPhasesLabel"))), "4");
    auto fifth = changedFrom(noises);
    EXPECT_NE(fifth, noises);

    // The next-day arrow: the 12th again, in the phases mode the 5th left.
    ViewCheck nextDay = [](const foundation::Dictionary& view) {
        const auto* action = view["action"].string();
        return action && *action == "buttonChangeDayPressed:" && view["tag"].integer() == 1;
    };
    // The damaged 8th comes next by date, yet the wait ends only on a label that begins with 12.
    ASSERT_TRUE(click(nextDay, [](const foundation::Value& now) {
        return text(findView(now, named("dayLabel"))).rfind("12 ", 0) == 0;
    })) << dump();
    map = session->viewMap();
    EXPECT_EQ(imageOf(map, "switchImageView"), "btn_phases.png");
    const auto* twelfth = findView(map, textStarting("cell", "12 "));
    ASSERT_NE(twelfth, nullptr);
    EXPECT_EQ((*twelfth)["selected"].boolean(), true);
    auto back = changedFrom(fifth);
    EXPECT_NE(back, fifth);

    // A legend button opens its explanation.
    ASSERT_TRUE(click(named("deepNoteButton"), [](const foundation::Value& now) {
        return findView(now, textStarting("label", "Deep sleep:")) != nullptr;
    })) << dump();
    // Only the explanation that was asked for may be open.
    EXPECT_EQ(findView(session->viewMap(), textStarting("label", "Light sleep:")), nullptr);

    // A wheel step over the graph zooms in.
    map = session->viewMap();
    const auto* graph = findView(map, named("glView"));
    ASSERT_NE(graph, nullptr);
    // Three quarters across and halfway down: a graph at x 0 with width 1000 and height 600 at y 0
    // gives 750 and 300, right of the 400 columns that graphPixels skips.
    int x = int((*graph)["x"].integer().value_or(0) + (*graph)["w"].integer().value_or(0) * 3 / 4);
    int y = int((*graph)["y"].integer().value_or(0) + (*graph)["h"].integer().value_or(0) / 2);
    // Taken after the explanation has opened and before the wheel turns, so the zoom is the change
    // being looked for.
    auto before = graphPixels();
    // Button 4 is the wheel turned up in X. The session's environment is passed on so that xdotool
    // acts on the same display as the program.
    testing_support::ChildProcess::run(
        {"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "4"}, session->environment());
    EXPECT_NE(changedFrom(before), before);
}

} // namespace
