/*
 * Checks the files of a night down to their bytes: the event log, the sound clips beside it and
 * the stats record. In the recording tests, events pass through an EventRecorder slot into a
 * DataFile, and each writeSample() closes one second as one record. The log is a 12-byte header, a
 * double start time and a 32-bit mask, followed by records of a fixed size that the mask
 * determines. Other tests write such bytes by hand and check what the reader accepts. A log has to
 * be started by a listened event before records or clips can exist, which is why the tests offer
 * one first.
 */
#include "engine/DataFile.h"
#include "engine/EventRecorder.h"
#include "platform/foundation/Log.h"
#include "tests/engine/NightFiles.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace orvelle;
using engine_testing::Bytes;
using engine_testing::fileNames;
using engine_testing::readFile;
using engine_testing::writeFile;

namespace {

// The half second is exact in a double, so headers can be compared byte for byte and a lost
// fraction would show.
constexpr double StartTime = 740000000.5;

// A night being recorded: slot 8 of a bare pipeline bound to a DataFile in a fresh folder.
class RecordingNight {
public:
    explicit RecordingNight(std::int32_t mask) : file(folder.path(), StartTime) {
        // The recorder is given the address of file, so a night has to stay where it was built.
        recorder.configProcess(8, DataFile::_processSaveInfo, &file, mask, 1, 1, 1);
    }

    void offer(std::int32_t bit, double value) {
        // The second and third values matter for acceleration alone, which passes all 24 bytes;
        // other events pass the first 8. They are not zero, so a y or z that slipped into the log
        // would be noticed.
        double event[3] = {value, 0.125, 0.25};
        recorder.addEvent(bit, event, bit == ER_EVENT_ACCELERATION ? 24 : 8);
    }

    std::filesystem::path logPath() const { return folder.path() / "eventlog.dat"; }
    std::vector<std::uint8_t> logBytes() const { return readFile(logPath()); }

    // The records after the header, as the first double of each column of width 8 or 24.
    std::vector<double> column(std::int32_t bit) { return file.readEventData(bit); }

    // The order of these members matters: file is built from the folder's path, and destruction
    // runs backwards, so the recorder goes before the file it points to and the folder goes last.
    testing_support::TemporaryDirectory folder;
    DataFile file;
    EventRecorder recorder;
};

// 8 bytes of start time and 4 of mask, the 12 bytes that the size checks below add to their
// records.
std::vector<std::uint8_t> header(std::int32_t mask) {
    return Bytes().float64(StartTime).int32(mask).data;
}

std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(DataFile, RecordLayoutFollowsTheMaskInBitOrder) {
    struct Case {
        std::int32_t mask;
        std::vector<std::uint8_t> record;
    };
    // Noise 3.5, activity 0.25, level 2.0, acceleration x 0.5 (y and z are not logged).
    const Case cases[] = {
        {0x0E, Bytes().float64(3.5).float64(0.25).float64(2.0).data},
        {0x0C, Bytes().float64(0.25).float64(2.0).data},
        {0x2C, Bytes().float64(0.25).float64(2.0).float64(0.5).zeros(16).data},
        {0x02, Bytes().float64(3.5).data},
    };
    for (const Case& testCase : cases) {
        RecordingNight night(testCase.mask);
        // Offered out of bit order, so that a log written in order of arrival would fail. Recent
        // motion is in none of the masks and has to leave no trace.
        night.offer(ER_EVENT_ACCELERATION, 0.5);
        night.offer(ER_EVENT_NOISE_LEVEL, 3.5);
        night.offer(ER_EVENT_MOTION_LEVEL, 2.0);
        night.offer(ER_EVENT_ACTIVITY, 0.25);
        night.offer(ER_EVENT_RECENT_MOTION, 1.0);
        night.file.writeSample();
        EXPECT_EQ(night.file.recordSize(), std::int32_t(testCase.record.size())) << testCase.mask;
        EXPECT_EQ(night.logBytes(), concat(header(testCase.mask), testCase.record)) << testCase.mask;
    }
}

TEST(DataFile, ColumnsKeepTheLargestValueRepeatItAndFallToMinusOne) {
    RecordingNight night(0x06);
    night.offer(ER_EVENT_ACTIVITY, 0.3);
    night.file.writeSample(); // record 1: no noise value yet
    // The largest is neither first nor last, so keeping the first or the latest value would fail.
    for (double value : {0.1, 0.7, 0.2})
        night.offer(ER_EVENT_ACTIVITY, value);
    night.offer(ER_EVENT_NOISE_LEVEL, 4.0);
    night.file.writeSample(); // record 2
    for (int i = 0; i < 10; ++i)
        night.file.writeSample(); // records 3 ... 12 without values
    // Both are below -1, the mark of an empty column. If that mark took part in the comparison,
    // the record would keep -1 instead of -3.
    night.offer(ER_EVENT_NOISE_LEVEL, -3.0);
    night.offer(ER_EVENT_NOISE_LEVEL, -5.0);
    night.offer(ER_EVENT_ACTIVITY, 0.2);
    night.file.writeSample(); // record 13: a fresh column takes any value, then the largest wins

    std::vector<double> noise = {-1.0, 4.0};
    std::vector<double> activity = {0.3, 0.7};
    // Records 3 to 11 repeat the values of record 2. Record 12, the tenth in a row without a
    // value, falls to -1.
    for (int i = 0; i < 9; ++i) {
        noise.push_back(4.0);
        activity.push_back(0.7);
    }
    noise.insert(noise.end(), {-1.0, -3.0});
    activity.insert(activity.end(), {-1.0, 0.2});
    EXPECT_EQ(night.column(ER_EVENT_NOISE_LEVEL), noise);
    EXPECT_EQ(night.column(ER_EVENT_ACTIVITY), activity);
}

TEST(DataFile, NoiseLevelsEvery1Point2SecondsNeverFallToMinusOne) {
    RecordingNight night(0x06);
    // Starts the log at second 0. Otherwise the first noise level, in second 1, would start it and
    // there would be 59 records instead of 60.
    night.offer(ER_EVENT_ACTIVITY, 0.0);
    // Noise levels at 1.2-second steps, records every second.
    int nextNoise = 12; // tenths of a second
    for (int tenth = 0; tenth < 600; ++tenth) {
        if (tenth == nextNoise) {
            night.offer(ER_EVENT_NOISE_LEVEL, tenth / 10.0);
            nextNoise += 12;
        }
        // The last tenth of a second closes its record, so record 0 covers tenths 0 to 9 and the
        // level at tenth 12 lands in record 1.
        if (tenth % 10 == 9)
            night.file.writeSample();
    }
    std::vector<double> noise = night.column(ER_EVENT_NOISE_LEVEL);
    ASSERT_EQ(noise.size(), 60u);
    EXPECT_EQ(noise[0], -1.0);
    EXPECT_EQ(noise[1], 1.2);
    EXPECT_EQ(noise[2], 2.4);
    EXPECT_EQ(noise[3], 3.6);
    EXPECT_EQ(noise[4], 4.8);
    // Levels come at 4.8 and then at 6.0 seconds, so second 5 has none of its own.
    EXPECT_EQ(noise[5], 4.8) << "repeated in a second without a value";
    for (std::size_t i = 1; i < noise.size(); ++i)
        EXPECT_GT(noise[i], 0.0) << i;
}

TEST(DataFile, EveryRecordIsInTheFileWhenWriteSampleReturns) {
    RecordingNight night(0x0C);
    night.offer(ER_EVENT_ACTIVITY, 0.5);
    for (int i = 1; i <= 3; ++i) {
        night.file.writeSample();
        // Two columns make 16 bytes a record: 28, 44, then 60 bytes. The size is taken while the
        // log is still open, so a record held back in a buffer would fail.
        EXPECT_EQ(std::filesystem::file_size(night.logPath()), 12u + 16u * std::uintmax_t(i));
    }
}

TEST(DataFile, ShortWriteCutsTheLogBackToWholeRecordsAndStopsIt) {
    RecordingNight night(0x0C);
    night.offer(ER_EVENT_ACTIVITY, 0.5);
    night.file.writeSample();
    night.file.writeSample();
    night.file.writeSample();

    // The disk fills up 5 bytes into the fourth record.
    std::vector<std::string> lines;
    // A limit on file size stands in for the full disk. It holds for the whole process, so the old
    // value is kept and put back.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write come back short or fail with an error.
    auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    {
        foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
        rlimit limit = saved;
        // 12 + 48 + 5 = 65 bytes: of the fourth record's 16 bytes, 5 still fit, which leaves a
        // torn record to cut off.
        limit.rlim_cur = 12 + 16 * 3 + 5;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        night.file.writeSample();
        // Lifted right after the one write under test, before the file is looked at or anything
        // else is written.
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_EQ(std::filesystem::file_size(night.logPath()), 12u + 16u * 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the log ends after record 3"), std::string::npos) << lines[0];
    EXPECT_EQ(night.file.recordCount(), 3);
    EXPECT_FALSE(night.file.isLogOpen());
    ASSERT_TRUE(night.file.storeError());
    // The stored error and the logged line carry the same text, so a caller can show what the log
    // says.
    EXPECT_EQ(night.file.storeError()->message(), lines[0]);

    // Later events and seconds of the night leave the file as it is.
    night.offer(ER_EVENT_ACTIVITY, 0.9);
    night.file.writeSample();
    EXPECT_EQ(std::filesystem::file_size(night.logPath()), 12u + 16u * 3);
    // The records from before the failure stay readable, and the 0.9 offered afterwards is not
    // among them.
    EXPECT_EQ(night.column(ER_EVENT_ACTIVITY), (std::vector<double>{0.5, 0.5, 0.5}));
}

TEST(DataFile, ANightNeverJoinsAFolderThatHoldsAnotherNight) {
    // Each case: the files already in the folders named after the onset, the onset plus one
    // microsecond, ...; the night takes the first folder that holds neither a log nor stats.
    struct Case {
        const char* what;
        // One inner list for each folder that exists beforehand, in order; an empty list is an
        // empty folder.
        std::vector<std::vector<const char*>> taken;
        const char* folder;
    };
    const Case cases[] = {
        {"an empty folder", {{}}, "1714977907.100000"},
        {"a log", {{"eventlog.dat"}}, "1714977907.100001"},
        {"stats of a night whose log went", {{"stats.dat"}}, "1714977907.100001"},
        {"clips only", {{"audio-3-9.wav"}}, "1714977907.100000"},
        {"two nights", {{"eventlog.dat", "stats.dat"}, {"eventlog.dat"}}, "1714977907.100002"},
    };
    // Folder names count seconds from 1970 and the onset counts from 2001, 978307200 seconds
    // later.
    const double onset = 1714977907.1 - 978307200.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TemporaryDirectory stat;
        // A readable log with one record of 7.0, used as the content of every earlier file.
        // Joining that night would bring the 7.0 into the column read below, and changing a file
        // would break the comparison at the end.
        const std::vector<std::uint8_t> earlier = concat(header(0x04), Bytes().float64(7.0).data);
        for (std::size_t index = 0; index < c.taken.size(); ++index) {
            // The index becomes the last digit of the name, that is, the microseconds added to the
            // onset; this works for up to ten folders.
            auto folder = stat.path() / fmt::format("1714977907.10000{}", index);
            std::filesystem::create_directory(folder);
            for (const char* name : c.taken[index])
                writeFile(folder / name, earlier);
        }
        DataFile file(stat.path() / "1714977907.100000", onset);
        EventRecorder recorder;
        recorder.configProcess(8, DataFile::_processSaveInfo, &file, 0x04, 1, 1, 1);
        double activity = 0.5;
        recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
        file.writeSample();
        file.closeAll();

        // The folder asked for is only a first choice: folderPath() tells where the night really
        // went.
        EXPECT_EQ(file.folderPath(), stat.path() / c.folder);
        EXPECT_FALSE(file.storeError());
        auto log = readFile(stat.path() / c.folder / "eventlog.dat");
        ASSERT_EQ(log.size(), 12u + 8u);
        // Opened with a start time of 0, so the start time checked below can only come from the
        // file.
        DataFile reader(file.folderPath(), 0);
        EXPECT_EQ(reader.readEventData(ER_EVENT_ACTIVITY), std::vector<double>{0.5});
        // Character 16 is the last digit of the folder name, so the header has to move by the same
        // microseconds as the name. The tolerance of half a microsecond tells neighbouring names
        // apart.
        EXPECT_NEAR(reader.header().startTime, onset + 1e-6 * double(c.folder[16] - '0'), 5e-7);
        // The earlier nights are as they were.
        for (std::size_t index = 0; index < c.taken.size(); ++index)
            for (const char* name : c.taken[index])
                EXPECT_EQ(readFile(stat.path() / fmt::format("1714977907.10000{}", index) / name), earlier)
                    << name;
    }
}

// A clip begun before the night's log was made follows the night into its free folder.
TEST(DataFile, AClipFollowsTheNightIntoItsFreeFolder) {
    testing_support::TemporaryDirectory stat;
    std::filesystem::create_directory(stat.path() / "1714977907.100000");
    writeFile(stat.path() / "1714977907.100000" / "eventlog.dat", header(0x04));
    DataFile file(stat.path() / "1714977907.100000", StartTime);
    EventRecorder recorder;
    recorder.configProcess(8, DataFile::_processSaveInfo, &file, 0x04, 1, 1, 1);
    double activity = 0.5;
    // The event has to come before the clip, because no clip is opened until the log has been
    // started.
    recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
    std::vector<std::int16_t> samples(600, 1200);
    // No record has been written yet, so the taken folder has not been discovered at this point.
    // The first writeSample() below makes the log and with it settles the folder.
    file.createAudioFile();
    file.addAudioData(samples.data(), std::int32_t(samples.size()));
    for (int second = 0; second < 3; ++second)
        file.writeSample();
    file.closeAudioFile();
    file.closeAll();

    EXPECT_EQ(file.folderPath(), stat.path() / "1714977907.100001");
    // Neither the finished clip nor a temporary one may be left behind in the other night's
    // folder.
    EXPECT_EQ(fileNames(stat.path() / "1714977907.100000"), std::vector<std::string>{"eventlog.dat"});
    EXPECT_EQ(fileNames(file.folderPath()), (std::vector<std::string>{"audio-0-3.wav", "eventlog.dat"}));
    EXPECT_EQ(engine_testing::readWave(file.folderPath() / "audio-0-3.wav").samples, samples);
}

TEST(DataFile, ANightThatCannotBeStoredSaysWhyOnce) {
    testing_support::TemporaryDirectory home;
    writeFile(home.path() / "stat", {}); // a file where the nights' folder belongs
    std::vector<std::string> lines;
    // Declared before the file, so it is still listening when the file is closed and destroyed.
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    DataFile file(home.path() / "stat" / "1714977907.100000", StartTime);
    EventRecorder recorder;
    recorder.configProcess(8, DataFile::_processSaveInfo, &file, 0x04, 1, 1, 1);
    // Five seconds give five chances to fail again; the single line counted at the end shows that
    // the failure is remembered and not retried aloud.
    for (int second = 0; second < 5; ++second) {
        double activity = 0.5;
        recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
        file.writeSample();
    }
    EXPECT_FALSE(file.isLogOpen());
    EXPECT_EQ(file.recordCount(), 0);
    ASSERT_TRUE(file.storeError());
    EXPECT_NE(file.storeError()->message().find("1714977907.100000"), std::string::npos)
        << file.storeError()->message();
    // The statistics of the night are still answered, and nothing more is logged.
    EXPECT_EQ(file.getStats().lengthSeconds, 0);
    file.closeAll();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], file.storeError()->message());
}

// The first event of a listened kind starts the log; its file is made by the next record
// (or by the night's end), never on the thread of an event, which may be the audio thread.
TEST(DataFile, LogIsStartedByTheFirstEventOfAListenedKindAndMadeByTheNextRecord) {
    RecordingNight night(0x0C);
    // Nothing has started the log, so this second is dropped: the bytes below hold one record, not
    // two.
    night.file.writeSample();
    // Noise, 0x02, is not in the mask 0x0C and so does not start the log.
    night.offer(ER_EVENT_NOISE_LEVEL, 1.0);
    EXPECT_FALSE(night.file.isLogOpen());
    night.offer(ER_EVENT_MOTION_LEVEL, 1.0);
    // Open means started, not yet present on disk; the next check shows the difference.
    EXPECT_TRUE(night.file.isLogOpen());
    EXPECT_FALSE(std::filesystem::exists(night.logPath()));
    night.file.writeSample();
    // Activity is listened to but was never offered, so its column holds -1 beside the motion
    // level.
    EXPECT_EQ(night.logBytes(), concat(header(0x0C), Bytes().float64(-1).float64(1.0).data));

    // Closing makes the file even when no second was completed, which leaves the 12 header bytes
    // alone.
    RecordingNight stoppedAtOnce(0x0C);
    stoppedAtOnce.offer(ER_EVENT_MOTION_LEVEL, 1.0);
    stoppedAtOnce.file.closeAll();
    EXPECT_EQ(stoppedAtOnce.logBytes(), header(0x0C));
}

TEST(DataFile, ClipsAreNamedByTheirRecordsOrDeletedWhenShorterThanThree) {
    RecordingNight night(0x0C);
    night.file.createAudioFile();
    EXPECT_FALSE(night.file.hasAudioFile()) << "no clip before the log is open";

    night.offer(ER_EVENT_ACTIVITY, 0.5);
    std::vector<std::int16_t> samples(1000);
    // A ramp from -9000 to 27963, which fits 16 bits. No two samples are equal, so a lost,
    // repeated or swapped piece would show in the comparison.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(i * 37 - 9000);

    // Opened before the first record: its first index is 0.
    night.file.createAudioFile();
    ASSERT_TRUE(night.file.hasAudioFile());
    // Handed over in two unequal pieces that have to join without a gap; the count below is in
    // samples, not in calls.
    night.file.addAudioData(samples.data(), 600);
    night.file.addAudioData(samples.data() + 600, 400);
    EXPECT_EQ(night.file.audioPackets(), 1000);
    // The clip's file may be written later than the call that asks for it, so pending work is
    // finished before the folder is listed. The log is missing from the list because no record has
    // been written.
    night.file.finishDiskWork();
    EXPECT_EQ(fileNames(night.folder.path()), (std::vector<std::string>{"tmp.wav"}));
    for (int i = 0; i < 3; ++i)
        night.file.writeSample();
    night.file.closeAudioFile();

    // A clip spans the record that was being filled when it opened and every record written
    // until it closed. Two records: deleted. Three: kept.
    night.file.createAudioFile();
    night.file.writeSample();
    night.file.closeAudioFile();
    night.file.createAudioFile();
    night.file.writeSample();
    night.file.writeSample();
    night.file.closeAudioFile();

    night.file.finishDiskWork();
    // The last clip opened after record 4 and closed after record 6. Its name starts at 3, one
    // less than the records written at its opening, and 3 to 6 is just long enough. The clip that
    // saw only record 4 being written is gone.
    EXPECT_EQ(fileNames(night.folder.path()),
              (std::vector<std::string>{"audio-0-3.wav", "audio-3-6.wav", "eventlog.dat"}));
    auto wave = engine_testing::readWave(night.folder.path() / "audio-0-3.wav");
    // Format 1 is uncompressed PCM in a WAVE header.
    EXPECT_EQ(wave.format, 1);
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.sampleRate, 22050);
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_EQ(wave.samples, samples);
}

TEST(DataFile, ReadEventDataGivesWholeRecordsOfPresentColumns) {
    RecordingNight night(0x2C);
    for (int i = 0; i < 5; ++i) {
        night.offer(ER_EVENT_ACTIVITY, i * 0.5);
        night.offer(ER_EVENT_MOTION_LEVEL, i % 3);
        // The values fall while the activity rises, so columns taken from the wrong offset cannot
        // match.
        night.offer(ER_EVENT_ACCELERATION, -i * 0.25);
        night.file.writeSample();
    }
    night.file.closeAll();
    // The readers' column widths do not follow later changes of the event table.
    configEvent(ER_EVENT_ACCELERATION, 8);
    DataFile reader(night.folder.path(), 0);
    EXPECT_EQ(reader.readEventData(ER_EVENT_MOTION_LEVEL), (std::vector<double>{0, 1, 2, 0, 1}));
    EXPECT_EQ(reader.readEventData(ER_EVENT_ACCELERATION),
              (std::vector<double>{0, -0.25, -0.5, -0.75, -1.0}));
    // Put back for the tests that run later in the same process.
    configEvent(ER_EVENT_ACCELERATION, 24);
    // Two requests without an answer: a column the mask does not hold, and 0x0C, which names two
    // columns at once although both are present.
    EXPECT_TRUE(reader.readEventData(ER_EVENT_NOISE_LEVEL).empty());
    EXPECT_TRUE(reader.readEventData(0x0C).empty());
    ASSERT_TRUE(reader.readHeader());
    EXPECT_EQ(reader.header().startTime, StartTime);
    EXPECT_EQ(reader.header().eventMask, 0x2C);

    // A log cut in the middle of its last record gives only the whole ones.
    std::filesystem::resize_file(night.logPath(), 12 + 40 * 3 + 17);
    EXPECT_EQ(reader.readEventData(ER_EVENT_ACTIVITY), (std::vector<double>{0, 0.5, 1.0}));
}

TEST(DataFile, LongLogsAreReadAcrossBlocks) {
    Bytes log;
    log.float64(StartTime).int32(0x06);
    std::vector<double> expected;
    // 2500 records of 16 bytes make 40000 bytes. The noise column is zero or negative and the
    // activity column zero or positive, so a step lost at a block's edge would return values of
    // the wrong sign.
    for (int i = 0; i < 2500; ++i) {
        log.float64(-i).float64(i * 0.5);
        expected.push_back(i * 0.5);
    }
    testing_support::TemporaryDirectory folder;
    writeFile(folder.path() / "eventlog.dat", log.data);
    DataFile reader(folder.path(), 0);
    EXPECT_EQ(reader.readEventData(ER_EVENT_ACTIVITY), expected);
}

TEST(DataFile, DamagedLogsGiveNoColumn) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Reading the header and finding columns are separate questions: a log can have a valid
        // header and still nothing to return.
        bool headerReads;
    };
    // A mask with 0x40, 0x80 or a higher bit makes the header itself fail, even with 0x04 set
    // beside it. A mask of 0 is accepted, but no column belongs to it. The half record has 4 of
    // the 8 bytes it needs.
    const Case cases[] = {
        {"empty", {}, false},
        {"shorter than its header", Bytes().float64(StartTime).zeros(3).data, false},
        {"audio column", Bytes().float64(StartTime).int32(0x44).float64(1).float64(2).data, false},
        {"camera frame column", Bytes().float64(StartTime).int32(0x84).float64(1).data, false},
        {"unknown bit", Bytes().float64(StartTime).int32(0x104).float64(1).data, false},
        {"negative mask", Bytes().float64(StartTime).int32(-4).float64(1).data, false},
        {"no columns", Bytes().float64(StartTime).int32(0).float64(1).data, true},
        {"header only", Bytes().float64(StartTime).int32(0x04).data, true},
        {"half a record", Bytes().float64(StartTime).int32(0x04).zeros(4).data, true},
    };
    for (const Case& testCase : cases) {
        testing_support::TemporaryDirectory folder;
        writeFile(folder.path() / "eventlog.dat", testCase.bytes);
        DataFile reader(folder.path(), 0);
        EXPECT_EQ(bool(reader.readHeader()), testCase.headerReads) << testCase.name;
        // Asks for each single bit from 1 to 128, so the columns named in a refused mask are tried
        // as well.
        for (std::int32_t bit = 1; bit <= 128; bit <<= 1)
            EXPECT_TRUE(reader.readEventData(bit).empty()) << testCase.name << " bit " << bit;
    }
    testing_support::TemporaryDirectory empty;
    DataFile reader(empty.path(), 0);
    // A folder without a log behaves like a damaged one: no header and an empty column, not an
    // error to handle.
    EXPECT_FALSE(reader.readHeader());
    EXPECT_TRUE(reader.readEventData(ER_EVENT_ACTIVITY).empty());
}

TEST(DataFile, StatsAreStoredInTheirFixedLayout) {
    testing_support::TemporaryDirectory folder;
    DataFile file(folder.path(), 0);
    SleepStats& stats = file.stats();
    stats.cycles = 2;
    stats.lengthSeconds = 28800;
    stats.cycleMinutes[0] = 95;
    stats.cycleMinutes[1] = 110;
    // Index 54 is the last of the 55 slots; filling it shows that the whole array is stored, not
    // just the two cycles counted.
    stats.cycleMinutes[54] = 30;
    stats.score = 1234.5;
    stats.gmtOffset = -18000;
    ASSERT_TRUE(file.writeStats());

    Bytes expected;
    // 4 + 4 + 55 * 4 + 8 + 4 = 240 bytes without padding. The score starts at byte 228, which is
    // not a multiple of 8, so a struct copied from memory could have a gap there.
    expected.int32(2).int32(28800).int32(95).int32(110).zeros(52 * 4).int32(30).float64(1234.5).int32(-18000);
    EXPECT_EQ(readFile(folder.path() / "stats.dat"), expected.data);
    // The folder holds the record and nothing else, so no temporary file may remain after a write.
    EXPECT_EQ(fileNames(folder.path()), std::vector<std::string>{"stats.dat"});

    EXPECT_EQ(std::filesystem::status(folder.path() / "stats.dat").permissions(),
              std::filesystem::perms(0644));

    DataFile reader(folder.path(), 0);
    ASSERT_TRUE(reader.readStats());
    EXPECT_EQ(reader.stats(), stats);

    // A later record replaces it whole.
    stats.cycles = 1;
    ASSERT_TRUE(file.writeStats());
    EXPECT_EQ(fileNames(folder.path()), std::vector<std::string>{"stats.dat"});
    // The same reader is used again: readStats() goes back to the file and does not answer from
    // what it read before.
    ASSERT_TRUE(reader.readStats());
    EXPECT_EQ(reader.stats().cycles, 1);
}

TEST(DataFile, DamagedStatsAreTreatedAsAbsent) {
    // Builds a record of the right 240 bytes, so that the cases using it can fail only by their
    // values.
    auto record = [](std::int32_t cycles, std::int32_t length, std::int32_t gmtOffset = 0) {
        return Bytes().int32(cycles).int32(length).zeros(55 * 4).float64(1.0).int32(gmtOffset).data;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool valid;
    };
    // The size has to be exactly 240, cycles lie within 0 to 55, the length is not negative and
    // the offset stays within 64800 seconds either way; the cases sit on both sides of these
    // bounds. The smallest 32-bit offset has no positive counterpart, so a check that negates it
    // would overflow.
    const Case cases[] = {
        {"valid", record(3, 20000), true},
        {"55 cycles", record(55, 100000), true},
        {"no cycles", record(0, 0), true},
        {"239 bytes", Bytes().zeros(239).data, false},
        {"241 bytes", Bytes().zeros(241).data, false},
        {"empty", {}, false},
        {"56 cycles", record(56, 20000), false},
        {"negative cycles", record(-1, 20000), false},
        {"negative length", record(2, -5), false},
        {"18 hours west of GMT", record(2, 20000, -18 * 3600), true},
        {"18 hours east of GMT", record(2, 20000, 18 * 3600), true},
        {"beyond 18 hours west", record(2, 20000, -18 * 3600 - 1), false},
        {"beyond 18 hours east", record(2, 20000, 18 * 3600 + 1), false},
        {"the smallest offset", record(2, 20000, std::numeric_limits<std::int32_t>::min()), false},
    };
    for (const Case& testCase : cases) {
        testing_support::TemporaryDirectory folder;
        writeFile(folder.path() / "stats.dat", testCase.bytes);
        DataFile reader(folder.path(), 0);
        EXPECT_EQ(reader.readStats(), testCase.valid) << testCase.name;
        if (!testCase.valid) {
            // Refused bytes must not leak into the object: after a failed read the stats are the
            // defaults, not half of a bad record.
            EXPECT_EQ(reader.stats(), SleepStats{}) << testCase.name;
        }
    }
}

namespace {

// A log of per-second activity: quiet, with a minute of strong motion every 90 minutes.
void writeActivityLog(const std::filesystem::path& folder, int seconds) {
    Bytes log;
    log.float64(StartTime).int32(0x0C);
    for (int second = 0; second < seconds; ++second) {
        // The last 60 of every 5400 seconds. Six hours hold four such bursts and four hours hold
        // two, at 5340 and 10740.
        bool moving = second % 5400 >= 5340;
        // Activity comes before motion level, following the bit order of the mask 0x0C.
        log.float64(moving ? 3.0 : 0.01).float64(moving ? 2.0 : 0.0);
    }
    writeFile(folder / "eventlog.dat", log.data);
}

} // namespace

TEST(DataFile, GetStatsFitsTheActivityColumnOnceAndKeepsItInStatsDat) {
    testing_support::ScopedTimeZone zone("Europe/Berlin");
    // Fitted in January, but the night of June ended in summer time: two hours east of GMT.
    testing_support::SimulatedTime time(758000000.0);
    testing_support::TemporaryDirectory folder;
    writeActivityLog(folder.path(), 6 * 3600);

    // Kept outside the block, so that the first DataFile is gone before its record is checked and
    // read again.
    SleepStats fitted;
    {
        DataFile file(folder.path(), 0);
        fitted = file.getStats();
    }
    EXPECT_EQ(fitted.lengthSeconds, 6 * 3600);
    EXPECT_GE(fitted.cycles, 3);
    // Taken from the night's own date: an offset looked up at the simulated present would be 3600.
    EXPECT_EQ(fitted.gmtOffset, 7200);
    ASSERT_EQ(std::filesystem::file_size(folder.path() / "stats.dat"), 240u);

    // Later requests read the stored record, even without the log.
    std::filesystem::remove(folder.path() / "eventlog.dat");
    DataFile reader(folder.path(), 0);
    EXPECT_EQ(reader.getStats(), fitted);
}

TEST(DataFile, GetStatsRefitsDamagedStatsAndNightsWithoutActivity) {
    testing_support::ScopedTimeZone zone("UTC");
    // One byte short, one byte long and empty: each is refused for its size alone and then
    // replaced by a full record.
    for (std::size_t size : {239u, 241u, 0u}) {
        testing_support::TemporaryDirectory folder;
        writeActivityLog(folder.path(), 4 * 3600);
        writeFile(folder.path() / "stats.dat", std::vector<std::uint8_t>(size, 0x7f));
        DataFile file(folder.path(), 0);
        EXPECT_EQ(file.getStats().lengthSeconds, 4 * 3600) << size;
        // The second call has to give an answer from the same fit, now that a good record is in
        // place.
        EXPECT_GT(file.getStats().cycles, 0) << size;
        EXPECT_EQ(std::filesystem::file_size(folder.path() / "stats.dat"), 240u) << size;
    }

    // No log: a record of no length is written, and fitted again on the next request.
    testing_support::TemporaryDirectory folder;
    {
        DataFile file(folder.path(), 0);
        EXPECT_EQ(file.getStats(), SleepStats{});
    }
    // The empty result is stored as 240 zero bytes, a valid record of length 0.
    EXPECT_EQ(readFile(folder.path() / "stats.dat"), std::vector<std::uint8_t>(240, 0));
    writeActivityLog(folder.path(), 4 * 3600);
    // A stored length of 0 does not count as final, so a log that turns up later is still fitted.
    DataFile file(folder.path(), 0);
    EXPECT_EQ(file.getStats().lengthSeconds, 4 * 3600);
}
