/*
 * Runs the record command over generated motion and microphone files and compares rings, record
 * counts, clips and stored files with values worked out by hand. writeMotion() and writeRoom()
 * produce the input, record() builds the command line around it, and run() returns the status,
 * both streams and the parsed JSON. A test has to assign motion before it calls record(), which
 * copies the path into the arguments. The counts rest on one record a second from the eleventh
 * second after the start, when there is no microphone. Tests that spell out a folder's number need
 * local time to be UTC.
 */
#include "core/settings/DataSource.h"
#include "engine/DataFile.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/tools/night/NightCommandRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using foundation::Value;

namespace {

using night_testing::Outcome;
using night_testing::run;

// A motion file of `minutes` minutes at 100 Hz: lying still, moved for 20 seconds from
// each of the seconds in `movements`.
std::filesystem::path writeMotion(const std::filesystem::path& folder, double minutes,
                                  std::vector<double> movements = {}) {
    auto path = folder / "motion.csv";
    std::ofstream file(path);
    file << "t,x,y,z\n";
    // 100 samples a second make 6000 a minute, and the end is exclusive: three minutes give 18000
    // samples, the last at 179.99 seconds.
    for (std::int64_t index = 0; index < std::int64_t(minutes * 6000); ++index) {
        // The stream's default precision of six significant digits keeps the hundredths up to
        // 9999.99. A file longer than about 166 minutes would need a higher precision, or its time
        // stamps would be rounded together.
        double t = double(index) / 100;
        bool moving = false;
        // Each movement covers its start but not its end, and overlapping ones simply merge.
        for (double start : movements)
            moving = moving || (t >= start && t < start + 20);
        if (moving)
            file << t << ',' << 0.6 * std::sin(t * 9) << ',' << 0.4 * std::cos(t * 7) << ",-1\n";
        else
            file << t << ",0,0,-1\n";
    }
    return path;
}

// A 22050 Hz mono 16-bit WAV file, quiet but loud from `loudFrom` for two seconds.
std::filesystem::path writeRoom(const std::filesystem::path& folder, double seconds, double loudFrom) {
    auto path = folder / "room.wav";
    std::ofstream file(path, std::ios::binary);
    // Writes the low byte first, as WAV requires, whatever the byte order of the host.
    auto u32 = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file.put(char(value >> (8 * i)));
    };
    auto u16 = [&](std::uint32_t value) {
        file.put(char(value));
        file.put(char(value >> 8));
    };
    std::uint32_t frames = std::uint32_t(seconds * 22050);
    file.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk's header, then two bytes a frame. 40 seconds are 882000 frames, so 1764000 bytes
    // of samples.
    u32(36 + frames * 2);
    file.write("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, 22050 frames a second, 44100 bytes a
    // second, 2 bytes a frame, 16 bits a sample. These agree with each other and have to change
    // together.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    file.write("data", 4);
    u32(frames * 2);
    // A fixed seed gives the same noise on each run, so the clip boundaries expected in the test
    // can't drift.
    std::uint32_t state = 7;
    for (std::uint32_t index = 0; index < frames; ++index) {
        state = state * 1664525u + 1013904223u;
        double t = double(index) / 22050;
        bool loud = t >= loudFrom && t < loudFrom + 2;
        // The upper 16 bits are made signed before the subtraction, so the samples run from -8000
        // to 7999. u16 then stores the low two bytes, which is the two's complement form of a
        // negative sample.
        u16(loud ? std::uint32_t(int(state >> 16) % 16000 - 8000) : 0);
    }
    return path;
}

std::vector<std::string> texts(const Value& array) {
    std::vector<std::string> result;
    // A value that is no array gives an empty list, so an empty result doesn't tell a missing key
    // from an empty array.
    if (array.array())
        for (const Value& each : *array.array())
            result.push_back(each.stringValue());
    return result;
}

class RecordCommandTest : public testing::Test {
protected:
    std::vector<std::string> record(std::vector<std::string> more) {
        std::vector<std::string> arguments = {"record", "--home", home().string(), "--motion",
                                              motion.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    // Only a path: the fixture doesn't create this folder, so a successful run has to do so
    // itself.
    std::filesystem::path home() const { return folder.path() / "home"; }

    testing_support::TemporaryDirectory folder;
    std::filesystem::path motion;
};

} // namespace

TEST_F(RecordCommandTest, RecordsASmartNightThatRingsOnMovementAndSavesTheSettings) {
    // The movement begins 1200 seconds after 06:45, at 07:05:00, and the file ends at 07:15.
    motion = writeMotion(folder.path(), 30, {20 * 60.0});
    // WakeUpTime counts minutes from midnight, so 450 is 07:30. The ring expected at 07:05:01
    // therefore comes from the movement and not from the wake time.
    Outcome outcome = run(record({"--start", "2024-05-06 06:45:00", "--set", "AlarmMode=1", "--set",
                                  "WakeUpTime=450", "--set", "AccelerometerNoMotionTheshold=0.08"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const foundation::Dictionary& night = *outcome.json.dictionary();
    EXPECT_EQ(night.keys(),
              (std::vector<std::string>{"folder", "sleepOnset", "rings", "records", "clips", "stats"}));

    std::filesystem::path nightFolder = night["folder"].stringValue();
    EXPECT_EQ(nightFolder.parent_path(), home() / "Documents" / "stat");
    // A still start falls asleep on the seventh second: 06:45:07.1, as the folder is named.
    EXPECT_EQ(nightFolder.filename(), "1714977907.100000");
    EXPECT_EQ(night["sleepOnset"].stringValue(), "2024-05-06 06:45:07");
    EXPECT_EQ(texts(night["rings"]), std::vector<std::string>{"2024-05-06 07:05:01"});
    // One record a second from the tick after the first motion activity (06:45:11) to the
    // tick the stop follows, 60 seconds after the ring (07:06:01).
    auto logSize = std::filesystem::file_size(nightFolder / "eventlog.dat");
    // The log is a 12-byte header followed by records of 16 bytes in this mode; mode 0 writes 24
    // bytes for each.
    EXPECT_EQ(night["records"].intValue(), std::int64_t(logSize - 12) / 16);
    // Second 11 to second 1261, both included, makes 1251 records.
    EXPECT_EQ(night["records"].intValue(), (21 * 60 + 1) - 11 + 1);
    EXPECT_TRUE(texts(night["clips"]).empty());

    // The stats command, reading the stored folder on its own, has to arrive at the same object
    // that record printed.
    Outcome stats = run({"stats", nightFolder.string()});
    ASSERT_EQ(stats.status, 0);
    EXPECT_EQ(stats.json, night["stats"]);

    // The settings as the program saves them on resign: the changes are kept.
    foundation::Sandbox::setHome(home());
    // The sandbox home is global, so it is set just for the construction of this object and reset
    // before the first check, which keeps a failing check from leaving it changed.
    orvelle::DataSource saved(nullptr);
    foundation::Sandbox::setHome({});
    EXPECT_EQ(saved.settingsData().integerForKey("AlarmMode"), 1);
    EXPECT_EQ(saved.settingsData().integerForKey("WakeUpTime"), 450);
    // The option was given as text but is kept as a number. The key must be spelled as the
    // settings spell it, since an unknown name is refused.
    EXPECT_EQ(saved.settingsData().objectForKey("AccelerometerNoMotionTheshold"), Value(0.08));
    EXPECT_FALSE(saved.settingsData().stringForKey("SelectedMusicId").empty())
        << "the sound list was kept up";
}

TEST_F(RecordCommandTest, SnoozingTwiceRingsThreeTimesAndTheThirdRingIsStopped) {
    // The motion ends at 07:05, yet rings are expected until 07:19:12: a snoozed alarm keeps the
    // night going past the end of the motion file.
    motion = writeMotion(folder.path(), 5);
    // 421 minutes is 07:01. The snooze delays are used in the order given, 10 seconds after the
    // first ring and 0 after the second; the third ring has none left and is stopped 5 seconds
    // later.
    Outcome outcome =
        run(record({"--start", "2024-05-06 07:00:00", "--set", "AlarmMode=0", "--set", "WakeUpTime=421",
                    "--snooze-at", "10", "--snooze-at", "0", "--stop-after-ring", "5"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const foundation::Dictionary& night = *outcome.json.dictionary();
    // A snooze on a tick's moment acts after that tick: 07:01:10.1 + 540 s rings at 07:10:11,
    // and a snooze at once rings again 541 seconds later.
    EXPECT_EQ(texts(night["rings"]), (std::vector<std::string>{"2024-05-06 07:01:00", "2024-05-06 07:10:11",
                                                               "2024-05-06 07:19:12"}));
    // Records from 07:00:11 to the tick of the stop, 07:19:17.
    EXPECT_EQ(night["records"].intValue(), (19 * 60 + 17) - 11 + 1);
}

TEST_F(RecordCommandTest, WithoutARingTheNightEndsWithTheMotionFileOrAtUntil) {
    motion = writeMotion(folder.path(), 3);
    Outcome ended = run(record({"--start", "2024-05-06 23:00:00", "--set", "AlarmMode=2"}));
    ASSERT_EQ(ended.status, 0) << ended.err;
    EXPECT_TRUE(texts((*ended.json.dictionary())["rings"]).empty());
    // The last sample is at 2:59.99: records from 23:00:11 to the tick of 23:02:59.
    EXPECT_EQ((*ended.json.dictionary())["records"].intValue(), 179 - 11 + 1);

    // A run saves its settings in the home, so without this the next one would start with
    // AlarmMode=2 and beside the first night.
    std::filesystem::remove_all(home());
    Outcome until = run(record({"--start", "2024-05-06 23:00:00", "--until", "2024-05-06 23:01:00"}));
    ASSERT_EQ(until.status, 0) << until.err;
    // Seconds 11 to 59 give 49 records; the tick at the --until moment itself adds none.
    EXPECT_EQ((*until.json.dictionary())["records"].intValue(), 60 - 11);
}

TEST_F(RecordCommandTest, TheMicrophoneFileIsHeardFromTheStartOfASilentLullAndItsNoiseCut) {
    motion = writeMotion(folder.path(), 1);
    // 40 seconds of sound, loud from second 20 to 22, against one minute of motion: the microphone
    // file may end before the night does.
    auto room = writeRoom(folder.path(), 40, 20);
    Outcome outcome =
        run(record({"--mic", room.string(), "--start", "2024-05-06 23:00:00", "--set", "AlarmMode=0"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const foundation::Dictionary& night = *outcome.json.dictionary();
    auto clips = texts(night["clips"]);
    ASSERT_EQ(clips.size(), 1u);
    // The log opens with the first noise level after sleep onset (23:00:08.4), so records
    // are written from 23:00:09; the clip opens with the noise at 23:00:20, after 11
    // records, and closes after its tail, after 16.
    EXPECT_EQ(clips[0], "audio-11-16.wav");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(night["folder"].stringValue()) / clips[0]));
    // Mode 0 logs the noise level too: 24 bytes a record.
    auto logSize =
        std::filesystem::file_size(std::filesystem::path(night["folder"].stringValue()) / "eventlog.dat");
    // No remainder means that the log holds whole records; their number isn't fixed here.
    EXPECT_EQ(std::int64_t(logSize - 12) % 24, 0);
}

TEST_F(RecordCommandTest, StartAndRingsAreLocalTimeAcrossTheChangeToSummerTime) {
    testing_support::ScopedTimeZone berlin("Europe/Berlin");
    // At 02:00 on this date Berlin's clocks jump to 03:00, so the wake time of 180 minutes, 03:00,
    // is 60 real minutes after 01:00. Counting 120 minutes instead would put the ring beyond the
    // 65 minutes of motion.
    motion = writeMotion(folder.path(), 65);
    Outcome outcome =
        run(record({"--start", "2024-03-31 01:00:00", "--set", "AlarmMode=0", "--set", "WakeUpTime=180"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(texts((*outcome.json.dictionary())["rings"]), std::vector<std::string>{"2024-03-31 03:00:00"});
}

TEST_F(RecordCommandTest, ASecondNightWithTheSameOnsetIsANightOfItsOwn) {
    motion = writeMotion(folder.path(), 3);
    // Both runs get identical arguments and share one home, so the onset, and with it the
    // preferred folder name, is the same.
    const std::vector<std::string> night = record({"--start", "2024-05-06 23:00:00", "--set", "AlarmMode=2"});
    Outcome first = run(night);
    Outcome second = run(night);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    std::filesystem::path firstFolder = (*first.json.dictionary())["folder"].stringValue();
    std::filesystem::path secondFolder = (*second.json.dictionary())["folder"].stringValue();
    EXPECT_EQ(firstFolder.filename(), "1715036407.100000");
    // The taken name is avoided by moving on one microsecond, the last digit of the name.
    EXPECT_EQ(secondFolder.filename(), "1715036407.100001");
    for (const Outcome* outcome : {&first, &second}) {
        std::filesystem::path nightFolder = (*outcome->json.dictionary())["folder"].stringValue();
        // One header, then the night's own records of noise, activity and level.
        EXPECT_EQ(std::filesystem::file_size(nightFolder / "eventlog.dat"), 12u + 24u * (179 - 11 + 1));
        EXPECT_EQ((*outcome->json.dictionary())["records"].intValue(), 179 - 11 + 1);
    }

    Outcome listed = run({"list", "--home", home().string()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Both nights fall in the same month, so they share the first group of the list.
    const foundation::Array& nights = *(*listed.json.array())[0]["nights"].array();
    ASSERT_EQ(nights.size(), 2u) << listed.out;
    EXPECT_EQ(nights[0]["folder"].stringValue(), "1715036407.100000");
    EXPECT_EQ(nights[1]["folder"].stringValue(), "1715036407.100001");
}

TEST_F(RecordCommandTest, ANightThatCannotBeStoredStillRingsAndFails) {
    motion = writeMotion(folder.path(), 5);
    std::filesystem::create_directories(home() / "Documents");
    // A plain file named stat makes it impossible to create night folders below it. The temporary
    // stream is closed at the end of this statement, before the command runs.
    std::ofstream(home() / "Documents" / "stat") << "not a folder";
    Outcome outcome =
        run(record({"--start", "2024-05-06 07:00:00", "--set", "AlarmMode=0", "--set", "WakeUpTime=421"}));
    // The failure shows in the status, but the JSON is still printed, so the rings can be checked
    // below.
    EXPECT_EQ(outcome.status, 1);
    const foundation::Dictionary& night = *outcome.json.dictionary();
    EXPECT_EQ(texts(night["rings"]), std::vector<std::string>{"2024-05-06 07:01:00"})
        << "the alarm still rings";
    EXPECT_EQ(night["records"].intValue(), 0);
    EXPECT_TRUE(night["folder"].isNull()) << outcome.out;
    EXPECT_NE(outcome.err.find("the night is not stored"), std::string::npos) << outcome.err;
    // The message names the folder that was meant to be made: the onset at 07:00:07.1.
    EXPECT_NE(outcome.err.find("1714978807.100000"), std::string::npos) << outcome.err;
}

TEST_F(RecordCommandTest, AHomeWhoseNameIsNotUtf8IsPrintedWithReplacementCharacters) {
    motion = writeMotion(folder.path(), 1);
    // This local name hides the fixture's home(), so the arguments are written out instead of
    // using record(). In the literal, the second escape ends at the m because that is no hex
    // digit; a letter from a to f there would be read as part of it.
    std::filesystem::path home = folder.path() / "h\xff\xfeme";
    Outcome outcome = run(
        {"record", "--home", home.string(), "--motion", motion.string(), "--start", "2024-05-06 23:00:00"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::string printed = (*outcome.json.dictionary())["folder"].stringValue();
    // Each bad byte becomes one U+FFFD of its own.
    EXPECT_EQ(printed, (folder.path() / "h\uFFFD\uFFFDme/Documents/stat/1715036407.100000").string());
    // The folder on disk keeps the raw bytes, so it has to be found through home and not through
    // the printed path.
    EXPECT_TRUE(std::filesystem::exists(home / "Documents" / "stat" / "1715036407.100000" / "eventlog.dat"));
}

TEST_F(RecordCommandTest, BadArgumentsAndInputAreErrors) {
    motion = writeMotion(folder.path(), 1);
    {
        std::ofstream bad(folder.path() / "bad.csv");
        bad << "0,0,0,-1\n0.01,0,0\n";
    }
    const std::string start = "2024-05-06 23:00:00";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Status 2 marks mistakes in the arguments, status 1 input files that can't be used. AlarmMdoe
    // is misspelled on purpose, to show that an unknown setting is refused and not stored.
    const std::vector<Case> cases = {
        {{"record", "--motion", motion.string(), "--start", start}, 2, "--home is needed"},
        {record({}), 2, "--start is needed"},
        {record({"--start", "06:45"}), 2, "--start 06:45: expected local time as YYYY-MM-DD HH:MM:SS"},
        {record({"--start", start, "--set", "WakeUpTime=early"}), 2, "WakeUpTime takes an integer"},
        {record({"--start", start, "--set", "PhasesRecordingOn=maybe"}), 2,
         "PhasesRecordingOn takes YES or NO"},
        {record({"--start", start, "--set", "=1"}), 2, "expected KEY=VALUE"},
        {record({"--start", start, "--set", "AlarmMdoe=1"}), 2, "no setting is named AlarmMdoe"},
        {record({"--start", start, "--snooze-at", "-5"}), 2, "expected seconds"},
        {record({"--start", start, "--colour", "red"}), 2, "unknown option --colour"},
        {record({"--start"}), 2, "--start needs a value"},
        {{"record", "--home", home().string(), "--motion", (folder.path() / "bad.csv").string(), "--start",
          start},
         1,
         "bad.csv line 2: expected four numbers t,x,y,z"},
        {record({"--start", start, "--mic", (folder.path() / "none.wav").string()}), 1, "microphone file"},
    };
    for (const Case& testCase : cases) {
        Outcome outcome = run(testCase.arguments);
        EXPECT_EQ(outcome.status, testCase.status) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(testCase.message), std::string::npos) << outcome.err;
    }
    // After all the cases no stat folder exists, so a refused command leaves no trace of a night.
    EXPECT_FALSE(std::filesystem::exists(home() / "Documents" / "stat"));
}

TEST(DemoCommand, RecordsAnEightHourNightIntoTheUsersHome) {
    testing_support::TemporaryDirectory temporary;
    // A home whose name is not UTF-8 is printed with U+FFFD for its bad byte.
    const std::filesystem::path home = temporary.path() / "h\xffme";
    testing_support::ScopedEnvironment environment;
    // The demo takes no --home here; the variable directs it to the temporary folder.
    environment.set("ORVELLE_HOME", home.string());
    Outcome outcome = run({"demo"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const foundation::Dictionary& night = *outcome.json.dictionary();
    std::filesystem::path nightFolder = night["folder"].stringValue();
    EXPECT_EQ(nightFolder.parent_path(), temporary.path() / "h\uFFFDme" / "Documents" / "stat");
    // The last part of the printed path is plain digits and a dot, so it can be joined to the real
    // home, whose own name was changed in print.
    EXPECT_TRUE(
        std::filesystem::exists(home / "Documents" / "stat" / nightFolder.filename() / "eventlog.dat"));
    // The default mode rings at the default wake time, 07:30, half an hour before the end.
    auto rings = texts(night["rings"]);
    ASSERT_EQ(rings.size(), 1u);
    // Skips the ten characters of the date and the space, so the check doesn't depend on the day.
    EXPECT_EQ(rings[0].substr(11), "07:30:00");
    EXPECT_EQ(texts(night["clips"]).size(), 5u) << "one clip for each loud noise";
    EXPECT_GE(night["stats"]["cycles"].intValue(), 3);
    // A lower bound of 25200 records, well below the seven and a half hours up to the ring, leaves
    // room for the time before the onset.
    EXPECT_GT(night["records"].intValue(), 7 * 3600);
    EXPECT_TRUE(std::filesystem::exists(home / "Documents" / ".Settings.archive"));
}
