/*
 * Runs the night tool's stats command on temporary folders and checks its exit status, printed
 * JSON and error text. The folders hold either a synthetic night written through the engine's own
 * recorder, statistics stored by hand, a damaged log, or nothing. After a run the tests reopen the
 * folder with a second DataFile, so what was printed can be compared with what was stored.
 */
#include "engine/DataFile.h"
#include "engine/EventRecorder.h"
#include "platform/foundation/Json.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/tools/night/NightCommandRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace orvelle;

namespace {

using night_testing::Outcome;
using night_testing::run;

// Four hours recorded as the engine records them: activity and level every second, with a
// minute of strong motion every 80 minutes.
void recordNight(const std::filesystem::path& folder) {
    // Declared before the recorder, which is given its address, so the file is destroyed after the
    // recorder.
    DataFile file(folder, 760000000.0);
    EventRecorder recorder;
    recorder.configProcess(8, DataFile::_processSaveInfo, &file, 0x0C, 1, 1, 1);
    for (int second = 0; second < 4 * 3600; ++second) {
        // The period is 4800 seconds and its last 60 are strong, so bursts start at seconds 4740,
        // 9540 and 14340. The third ends exactly with the recording at 14400.
        double activity = second % 4800 >= 4740 ? 2.5 : 0.01;
        double level = activity > 1.0 ? 2.0 : 0.0;
        recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
        recorder.addEvent(ER_EVENT_MOTION_LEVEL, &level, 8);
        // Both events of a second come before its sample, giving 14400 samples, the length the
        // first test expects back.
        file.writeSample();
    }
}

} // namespace

TEST(StatsCommand, PrintsTheFittedNightAndStoresIt) {
    // The zone is UTC+5:30 all year, so the offset checked below is 5.5 * 3600 = 19800 whatever
    // the machine's own zone.
    testing_support::ScopedTimeZone zone("Asia/Kolkata");
    testing_support::TemporaryDirectory folder;
    recordNight(folder.path());

    Outcome outcome = run({"stats", folder.path().string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    ASSERT_FALSE(outcome.out.empty());
    EXPECT_EQ(outcome.out.back(), '\n');
    auto parsed = foundation::Json::parse(outcome.out);
    ASSERT_TRUE(parsed) << outcome.out;
    const foundation::Dictionary& record = *parsed->dictionary();
    // Comparing vectors checks the order of the keys as well as their presence.
    EXPECT_EQ(record.keys(),
              (std::vector<std::string>{"cycles", "lengthSeconds", "cycleMinutes", "score", "gmtOffset"}));

    DataFile stored(folder.path(), 0);
    ASSERT_TRUE(stored.readStats());
    const SleepStats& stats = stored.stats();
    // The fit's exact cycle count is left open; the printed record only has to agree with the
    // stored one.
    EXPECT_GE(stats.cycles, 2);
    EXPECT_EQ(record["cycles"].intValue(), stats.cycles);
    EXPECT_EQ(record["lengthSeconds"].intValue(), 4 * 3600);
    EXPECT_EQ(record["gmtOffset"].intValue(), 19800);
    // Exact equality, so the score must survive printing and parsing without losing digits.
    EXPECT_EQ(record["score"].doubleValue(), stats.score);
    const foundation::Array& minutes = *record["cycleMinutes"].array();
    // Stops the test on a size mismatch, before the loop indexes both lists.
    ASSERT_EQ(minutes.size(), std::size_t(stats.cycles));
    for (int i = 0; i < stats.cycles; ++i)
        EXPECT_EQ(minutes[std::size_t(i)].intValue(), stats.cycleMinutes[std::size_t(i)]);
}

TEST(StatsCommand, PrintsStoredStatsWithOnlyTheirCycles) {
    testing_support::TemporaryDirectory folder;
    recordNight(folder.path());
    DataFile file(folder.path(), 0);
    // These values cannot come from fitting the recorded night, which lasts 14400 seconds and not
    // 500, so seeing them printed shows that stored statistics are used as they are.
    file.stats().cycles = 2;
    file.stats().lengthSeconds = 500;
    // Five slots are filled but cycles is 2, so only 95 and 100 may be printed.
    file.stats().cycleMinutes = {95, 100, 30, 30, 30};
    file.stats().score = 12.5;
    file.stats().gmtOffset = -3600;
    ASSERT_TRUE(file.writeStats());

    Outcome outcome = run({"stats", folder.path().string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "{\"cycles\":2,\"lengthSeconds\":500,\"cycleMinutes\":[95,100],\"score\":12.5,"
                           "\"gmtOffset\":-3600}\n");
}

TEST(StatsCommand, DamagedLogsGiveEmptyStatisticsAndFail) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> log;
        const char* message;
    };
    // The first log stops two bytes short of a header. The second is exactly 12 bytes long, and
    // its byte at offset 8 is the mask quoted in the message.
    const Case cases[] = {
        {"shorter than its header", {0, 0, 0, 0, 0, 0, 0, 0, 4, 0}, "only 10 of 12 bytes"},
        {"a mask with unknown bits", {0, 0, 0, 0, 0, 0, 0, 0, 0x84, 0, 0, 0}, "unknown column mask 0x84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TemporaryDirectory folder;
        {
            // The inner block closes the stream, so the bytes are on disk before the command reads
            // them.
            std::ofstream log(folder.path() / "eventlog.dat", std::ios::binary);
            log.write(reinterpret_cast<const char*>(c.log.data()), std::streamsize(c.log.size()));
        }
        Outcome outcome = run({"stats", folder.path().string()});
        EXPECT_EQ(outcome.status, 1);
        // A record is still printed on failure, with length 0, next to the message on the error
        // stream.
        EXPECT_EQ(outcome.json["lengthSeconds"].intValue(), 0) << outcome.out;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // The file keeps its usual answer: statistics of no length, fitted again next time.
        DataFile stored(folder.path(), 0);
        ASSERT_TRUE(stored.readStats());
        EXPECT_EQ(stored.stats().lengthSeconds, 0);
    }
}

TEST(StatsCommand, MissingFoldersLogsAndArgumentsAreErrors) {
    testing_support::TemporaryDirectory folder;
    std::filesystem::create_directory(folder.path() / "empty");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Folder problems exit with 1 and misuse of the command line with 2. Messages are matched as
    // substrings.
    const Case cases[] = {
        {{"stats", (folder.path() / "missing").string()}, 1, "is not a night folder"},
        {{"stats", (folder.path() / "empty").string()}, 1, "holds no night log"},
        {{"stats"}, 2, "usage: orvelle-night stats FOLDER"},
        {{"stats", "a", "b"}, 2, "usage: orvelle-night stats FOLDER"},
        {{}, 2, "orvelle-night stats FOLDER"},
        {{"unknown"}, 2, "unknown command \"unknown\""},
    };
    for (const Case& testCase : cases) {
        Outcome outcome = run(testCase.arguments);
        EXPECT_EQ(outcome.status, testCase.status) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(testCase.message), std::string::npos) << outcome.err;
    }
    // Unlike a damaged log, a folder without a log gets no statistics file.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "empty" / "stats.dat"));
}
