/*
 * Checks the JSON that the list command prints for the nights under a home's Documents/stat.
 * Nights come from two sources: recordNight() drives the real recorder and data file, while
 * writeNightFolder() places folders with ready-made statistics, or with none. The fixture fixes
 * zone, language and clock mode, since the printed dates and times depend on all three. The tests
 * fill the stat folder first and then call list(), which runs the whole command with captured
 * output.
 */
#include "core/settings/DataSource.h"
#include "engine/DataFile.h"
#include "engine/EventRecorder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "tests/history/NightFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/UtcDate.h"
#include "tests/tools/night/NightCommandRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nights_testing::NightFolder;
using nights_testing::StoredStats;
using testing_support::utcDate;

using night_testing::Outcome;
using night_testing::run;

// Takes UTC, so the Tokyo time is nine hours later: 14:05 here is 23:05 on the night's clock.
double unixUtc(int year, int month, int day, int hour, int minute) {
    return foundation::Clock::unixTime(utcDate(year, month, day, hour, minute).absoluteTime);
}

// Three hours recorded as the engine records them, with noise levels and one clip from
// second 600 to 605, in stat/<start>.
std::string recordNight(const std::filesystem::path& statFolder, double unixStart) {
    std::string name = nights_testing::folderName(unixStart);
    std::filesystem::create_directories(statFolder / name);
    orvelle::DataFile file(statFolder / name, foundation::Clock::absoluteTime(unixStart));
    orvelle::EventRecorder recorder;
    // The recorder is handed the address of file, which is declared first and so is destroyed
    // after it.
    recorder.configProcess(8, orvelle::DataFile::_processSaveInfo, &file, 0x0E, 1, 1, 1);
    std::vector<std::int16_t> loud(22050, 9000);
    for (int second = 0; second < 3 * 3600; ++second) {
        // Activity is high in the last 60 seconds of each 80 minutes. Within 10800 seconds that
        // gives two spells, 4740 to 4799 and 9540 to 9599, and the motion level is 2.0 in just
        // those seconds.
        double noise = 0.1, activity = second % 4800 >= 4740 ? 2.5 : 0.01, level = activity > 1.0 ? 2.0 : 0.0;
        recorder.addEvent(orvelle::ER_EVENT_NOISE_LEVEL, &noise, 8);
        recorder.addEvent(orvelle::ER_EVENT_ACTIVITY, &activity, 8);
        recorder.addEvent(orvelle::ER_EVENT_MOTION_LEVEL, &level, 8);
        // The clip is opened before its first buffer and closed at 605, so it takes five buffers,
        // for seconds 600 to 604. The sample of the same second is written after these steps.
        if (second == 600)
            file.createAudioFile();
        if (second >= 600 && second < 605)
            file.addAudioData(loud.data(), std::int32_t(loud.size()));
        if (second == 605)
            file.closeAudioFile();
        file.writeSample();
    }
    // Everything is closed before the name is returned, since the caller's next step is to have
    // the command read this folder.
    file.closeAll();
    return name;
}

// Every test runs in Tokyo (no summer time, so a night fitted today has the same offset as
// one fitted at any other time) with US English and the 12-hour clock.
class ListCommandTest : public ::testing::Test {
protected:
    ListCommandTest() : m_zone("Asia/Tokyo") {
        m_environment.set("LC_ALL", "en_US.UTF-8");
        // The settings object is shared by the whole process and outlives the fixture, so the
        // destructor removes the key again. Otherwise the clock mode would leak into later tests.
        orvelle::DataSource::data().setObject("Clocks24hMode", false);
    }
    ~ListCommandTest() override { orvelle::DataSource::data().removeObjectForKey("Clocks24hMode"); }

    // Gives the path without creating it; the empty-home test relies on that.
    std::filesystem::path statFolder() const { return m_home.path() / "Documents" / "stat"; }
    Outcome list() const { return run({"list", "--home", m_home.path().string()}); }

    testing_support::TemporaryDirectory m_home;
    testing_support::ScopedEnvironment m_environment;
    testing_support::ScopedTimeZone m_zone;
};

TEST_F(ListCommandTest, PrintsTheShownNightsByMonth) {
    // 23:05 on Sunday 3 March in Tokyo, recorded and fitted by the engine.
    std::string recorded = recordNight(statFolder(), unixUtc(2024, 3, 3, 14, 5));
    // 32400 seconds is Tokyo's offset, 9 times 3600.
    auto tokyo = [](int lengthSeconds) {
        return StoredStats{.lengthSeconds = lengthSeconds, .gmtOffset = 32400};
    };
    // 13:30 UTC is 22:30 in Tokyo. The length of 25260 seconds is 7:01, so the night ends at 5:31
    // am the next day but is listed under the day it began, still in February.
    std::string leapDay = nights_testing::folderName(unixUtc(2024, 2, 29, 13, 30));
    std::string firstOfMarch = "1709294400"; // 21:00 on 1 March, in another spelling
    // The row names a clip, yet the output below expects a count of 0 for this night.
    nights_testing::writeNightFolder(statFolder(),
                                     {.name = leapDay, .stats = tokyo(25260), .clips = {"audio-1-9.wav"}});
    nights_testing::writeNightFolder(statFolder(), {.name = firstOfMarch, .stats = tokyo(7260)});
    // Marked as removed, so 2 March has no entry in the expected output even though its statistics
    // are complete.
    nights_testing::writeNightFolder(statFolder(),
                                     {.name = nights_testing::folderName(unixUtc(2024, 3, 2, 13, 0)),
                                      .stats = tokyo(600),
                                      .removed = true});
    // Folders that make no night, and none of them stops the list.
    nights_testing::writeNightFolder(statFolder(), {.name = "notes", .stats = tokyo(600)});
    nights_testing::writeNightFolder(statFolder(), {.name = "0.000000", .stats = tokyo(600)});
    // A plausible name, but neither statistics nor a log to compute them from.
    nights_testing::writeNightFolder(statFolder(), {.name = "1709400000.000000"});
    auto truncated = nights_testing::writeNightFolder(statFolder(), {.name = "1709500000.000000"});
    // Three bytes are too few for a log that can be read.
    engine_testing::writeFile(truncated / "eventlog.dat", {1, 2, 3});
    // A plain file with valid statistics bytes, standing where a night's folder would be.
    engine_testing::writeFile(statFolder() / "1709600000.000000", nights_testing::statsBytes(tokyo(600)));

    Outcome outcome = list();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Months and the nights within them are expected in order of time, not of creation: the 3
    // March night was written first and comes last. Folder names are printed as they are on disk,
    // so 1709294400 keeps its short spelling.
    EXPECT_EQ(outcome.out, "[{\"month\":\"February 2024\",\"nights\":["
                           "{\"folder\":\"" +
                               leapDay +
                               "\",\"date\":\"29 Thursday\",\"time\":\"10:30 pm\","
                               "\"timeEnd\":\"5:31 am\",\"length\":\"7:01\",\"clips\":0}]},"
                               "{\"month\":\"March 2024\",\"nights\":["
                               "{\"folder\":\"1709294400\",\"date\":\"1 Friday\",\"time\":\"9:00 pm\","
                               "\"timeEnd\":\"11:01 pm\",\"length\":\"2:01\",\"clips\":0},"
                               "{\"folder\":\"" +
                               recorded +
                               "\",\"date\":\"3 Sunday\",\"time\":\"11:05 pm\","
                               "\"timeEnd\":\"2:05 am\",\"length\":\"3:00\",\"clips\":1}]}]\n");
    // The recorded night was fitted on the way, and its statistics kept.
    orvelle::DataFile stored(statFolder() / recorded, 0);
    // Reads the folder back through a new object, so the values come from what was stored on disk
    // and not from the recording above.
    ASSERT_TRUE(stored.readStats());
    EXPECT_EQ(stored.stats().lengthSeconds, 3 * 3600);
    EXPECT_EQ(stored.stats().gmtOffset, 32400);
    EXPECT_TRUE(std::filesystem::exists(statFolder() / recorded / "audio-599-605.wav"));
}

TEST_F(ListCommandTest, TheClockModeAndANameThatIsNotText) {
    orvelle::DataSource::data().setObject("Clocks24hMode", true);
    // The byte 0xFF can't occur in UTF-8. The number before it still has to be read as the start
    // time, and the name has to be printed as valid JSON text.
    std::string name = "1709294400.000000\xff";
    nights_testing::writeNightFolder(
        statFolder(), {.name = name, .stats = StoredStats{.lengthSeconds = 60, .gmtOffset = 32400}});
    Outcome outcome = list();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    auto parsed = foundation::Json::parse(outcome.out);
    ASSERT_TRUE(parsed) << outcome.out;
    const foundation::Value& night = (*(*parsed->array())[0]["nights"].array())[0];
    // EF BF BD is U+FFFD in UTF-8, the replacement for the one bad byte.
    EXPECT_EQ(night["folder"].stringValue(), "1709294400.000000\xEF\xBF\xBD");
    EXPECT_EQ(night["time"].stringValue(), "21:00");
    EXPECT_EQ(night["timeEnd"].stringValue(), "21:01");
}

TEST_F(ListCommandTest, EmptyHomesAndBadArguments) {
    EXPECT_EQ(list().out, "[]\n");
    // Listing must only read: a home without Documents stays exactly as it was.
    EXPECT_TRUE(std::filesystem::is_empty(m_home.path())) << "listing an empty home makes nothing";
    std::filesystem::create_directories(statFolder());
    EXPECT_EQ(list().out, "[]\n");

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Status 1 is for a home that doesn't exist, status 2 for a command line that can't be
    // understood. Messages are matched as substrings, so the text around them may change.
    const Case cases[] = {
        {{"list", "--home", (m_home.path() / "missing").string()}, 1, "is not a folder"},
        {{"list"}, 2, "usage: orvelle-night list --home DIR"},
        {{"list", "--home"}, 2, "usage: orvelle-night list --home DIR"},
        {{"list", "--home", ""}, 2, "usage: orvelle-night list --home DIR"},
        {{"list", m_home.path().string()}, 2, "usage: orvelle-night list --home DIR"},
        {{"list", "--home", m_home.path().string(), "more"}, 2, "usage: orvelle-night list --home DIR"},
        {{}, 2, "orvelle-night list --home DIR"},
    };
    for (const Case& c : cases) {
        Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

} // namespace
