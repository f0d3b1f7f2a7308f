/*
 * Drives the engine through nights on a simulated clock and checks what they leave behind: rings,
 * notifications, night folders, log records and sound calls. A test builds a Night from a settings
 * dictionary, starts it, moves time with runFor (a length) or runUntil (a wall-clock moment), and
 * then reads the results back from the harness. For a night started on a whole second the engine's
 * ticks fall a tenth past each second. So several checks stop just short of a tick, look, and step
 * 0.2 s over it. Two helpers here build the setup and the noise recording.
 */
#include "engine/EREvents.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TimeZone.h"
#include "platform/media/Microphone.h"
#include "platform/sensors/MotionManager.h"
#include "tests/engine/NightFiles.h"
#include "tests/engine/NightHarness.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

using engine_testing::localText;
using engine_testing::localTime;
using engine_testing::Night;
using engine_testing::RecordingSound;
using engine_testing::stillWithMovementsAt;
using foundation::Dictionary;

namespace {

// The night folder's name for a moment: seconds since 1970, as "%f" prints them.
std::string folderNameAt(double absoluteTime) {
    // The format prints six decimals, so a moment a tenth past the second stays visible in the
    // name and a test has to compute that tenth too.
    return fmt::format("{:f}", foundation::Clock::unixTime(absoluteTime));
}

// WakeUpTime counts minutes from midnight. With the default start at 07:00, 421 means an alarm one
// minute in (7 * 60 + 1), 450 means 07:30 and 480 means 08:00.
Night::Setup setupWith(Dictionary settings, std::string start = "2024-05-06 07:00:00") {
    Night::Setup setup;
    setup.start = std::move(start);
    setup.settings = std::move(settings);
    return setup;
}

} // namespace

// Checks both sides of two boundaries: the folder appears with the tick at 7.1 s and is named
// after that moment, and the log file appears with the tick at 11.1 s.
TEST(EngineNight, AQuietStartReachesSleepOnsetOnTheSeventhSecond) {
    Night night(setupWith({{"AlarmMode", 0}, {"WakeUpTime", 480}}));
    night.startRecord();
    night.runUntil("2024-05-06 07:00:07");
    EXPECT_TRUE(night.nightFolders().empty());
    night.runFor(0.2); // past the seventh tick, at 07:00:07.1
    auto folders = night.nightFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].filename(), folderNameAt(localTime("2024-05-06 07:00:07") + 0.1));
    // The log starts with its first event, the first motion activity once 1024 samples are in
    // (10.23 s); the file is made with the next tick's record, and from then on there is one
    // record a second.
    night.runUntil("2024-05-06 07:00:11");
    // recordCount gives -1 for a log that does not exist, which keeps it apart from a log holding
    // no records.
    EXPECT_EQ(Night::recordCount(folders[0]), -1) << "no log file before the first record";
    night.runFor(0.2);
    EXPECT_EQ(Night::recordCount(folders[0]), 1);
    // The clock goes from 11.2 s to 21.2 s, over the ten ticks at 12.1 to 21.1, so the one record
    // becomes eleven.
    night.runFor(10);
    EXPECT_EQ(Night::recordCount(folders[0]), 11);
    EXPECT_EQ(Night::logMask(folders[0]),
              orvelle::ER_EVENT_NOISE_LEVEL | orvelle::ER_EVENT_ACTIVITY | orvelle::ER_EVENT_MOTION_LEVEL);
    night.stopRecord();
}

// Each case runs its own night with the same wake time, one minute after the start, so the
// differences in the results come from the mode and its switches alone.
TEST(EngineNight, AlarmModesRingRecordAndNotifyAsTheirTableSays) {
    struct Case {
        const char* name;
        Dictionary settings;
        std::vector<std::string> rings;
        std::int32_t logMask;      // -1: no log
        bool immediateOnset;       // the folder exists after the first second
        std::size_t notifications; // scheduled at the start
        bool accelerometer;
    };
    const std::string ring = "2024-05-06 07:01:00";
    // The masks are sums of event bits: 0x0E is noise level (2), activity (4) and motion level
    // (8). 0x2C drops the noise bit and adds acceleration (32).
    const std::vector<Case> cases = {
        {"exact", {{"AlarmMode", 0}}, {ring}, 0x0E, false, 1, true},
        {"no alarm", {{"AlarmMode", 2}}, {}, 0x0E, false, 0, true},
        {"custom exact, motion column, no noise",
         {{"AlarmMode", 3},
          {"CustomAwakeMode", 1},
          {"PhasesRecordingOn", false},
          {"NoisesRecordingOn", false}},
         {ring},
         0x2C,
         true,
         1,
         true},
        {"custom without alarm", {{"AlarmMode", 3}, {"CustomAwakeMode", 0}}, {}, 0x0E, true, 0, true},
        {"mode 4", {{"AlarmMode", 4}}, {ring}, -1, true, 1, true},
        {"mode 7", {{"AlarmMode", 7}}, {ring}, -1, false, 1, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The cases are const, so the shared wake time goes into a copy.
        Dictionary settings = testCase.settings;
        settings.set("WakeUpTime", 421);
        Night night(setupWith(settings));
        night.startRecord();
        // Far enough to pass the ticks at 0.1 and 1.1 s, yet well before the alarm. The
        // notification has to be counted now, as it leaves the scheduled list once it fires.
        night.runFor(1.5);
        EXPECT_EQ(night.notifications().scheduledLocalNotifications().size(), testCase.notifications);
        EXPECT_EQ(night.engine().motionManager().isAccelerometerActive(), testCase.accelerometer);
        EXPECT_EQ(night.nightFolders().size(), testCase.immediateOnset ? 1u : 0u);
        night.runUntil("2024-05-06 07:01:30");
        night.stopRecord();
        EXPECT_EQ(night.rings(), testCase.rings);
        auto folders = night.nightFolders();
        // By the end every mode has exactly one folder, including those that had none after the
        // first second.
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_EQ(Night::logMask(folders[0]), testCase.logMask);
        const orvelle::SleepStats* stats = night.engine().getStats();
        ASSERT_NE(stats, nullptr);
        // A night without a log still gets a stats file of full size; it just reports a length of
        // zero.
        if (testCase.logMask < 0) {
            EXPECT_EQ(stats->lengthSeconds, 0);
            EXPECT_EQ(std::filesystem::file_size(folders[0] / "stats.dat"), 240u);
        }
    }
}

// Follows one notification from scheduled to received. Its arrival must neither start a second
// alarm nor end the one that is ringing, so the state is still 1 five seconds later.
TEST(EngineNight, TheAlarmNotificationIsScheduledForTheMomentAndIgnoredWhenItComes) {
    Night night(setupWith({{"AlarmMode", 0}, {"WakeUpTime", 421}}));
    EXPECT_EQ(night.engine().getStats(), nullptr) << "no night yet";
    night.startRecord();
    night.runFor(0.5);
    auto scheduled = night.notifications().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    // The notification is set for the exact wake time, not for the tick a tenth of a second later
    // on which the engine itself rings.
    EXPECT_DOUBLE_EQ(scheduled[0].fireDate, localTime("2024-05-06 07:01:00"));
    EXPECT_EQ(scheduled[0].alertBody, "Alarm");
    EXPECT_EQ(scheduled[0].timeZone, foundation::TimeZone::local().identifier());
    EXPECT_EQ(scheduled[0].soundName, "");
    night.runUntil("2024-05-06 07:01:05");
    EXPECT_TRUE(night.notifications().scheduledLocalNotifications().empty());
    EXPECT_EQ(night.notifications().receivedLocalNotifications().size(), 1u);
    EXPECT_EQ(night.engine().alarmState(), 1);
    night.stopRecord();
}

// The wake time is 07:30 and the movement comes 300 seconds in, at 07:05, so the ring is 25
// minutes early. The two-second range leaves room for the movement to be noticed on a following
// tick.
TEST(EngineNight, SmartModeRingsAtOnceOnMovementInsideTheWindow) {
    Night::Setup moving = setupWith({{"AlarmMode", 1}, {"WakeUpTime", 450}});
    moving.motion = stillWithMovementsAt({5 * 60.0});
    Night night(std::move(moving));
    night.startRecord();
    night.runUntil("2024-05-06 07:06:00");
    night.stopRecord();
    ASSERT_EQ(night.rings().size(), 1u);
    // Comparing the texts works as comparing times, because the format has a fixed width and runs
    // from year down to second.
    EXPECT_GE(night.rings()[0], "2024-05-06 07:05:00");
    EXPECT_LE(night.rings()[0], "2024-05-06 07:05:02");
}

// The counterpart of the test above: with the sleeper still, the window passes unused and the
// alarm falls back to the exact wake time.
TEST(EngineNight, SmartModeWithoutMovementRingsAtTheWakeTime) {
    Night night(setupWith({{"AlarmMode", 1}, {"WakeUpTime", 450}}));
    night.startRecord();
    night.runUntil("2024-05-06 07:30:05");
    night.stopRecord();
    EXPECT_EQ(night.rings(), std::vector<std::string>{"2024-05-06 07:30:00"});
}

// A snooze counts from the moment it is asked for, not from the ring. Snoozing at 07:01:10.5 gives
// 07:10:10.5, and the first tick after that, at 07:10:11.1, rings. The second snooze, at
// 07:10:20.5, leads to 07:19:21 in the same way.
TEST(EngineNight, SnoozingTwiceRingsThreeTimes) {
    Night night(setupWith({{"AlarmMode", 0}, {"WakeUpTime", 421}}));
    night.startRecord();
    night.runUntil("2024-05-06 07:01:10");
    night.runFor(0.5);
    night.doSnooze();
    // The alarm state reads 0 before the ring, 1 while ringing and 2 while snoozed.
    EXPECT_EQ(night.engine().alarmState(), 2);
    night.runUntil("2024-05-06 07:10:20");
    night.runFor(0.5);
    night.doSnooze();
    night.runUntil("2024-05-06 07:20:00");
    night.stopRecord();
    EXPECT_EQ(night.rings(), (std::vector<std::string>{"2024-05-06 07:01:00", "2024-05-06 07:10:11",
                                                       "2024-05-06 07:19:21"}));
    // Each snooze schedules the alarm again 540 seconds on.
    auto received = night.notifications().receivedLocalNotifications();
    // The fire dates keep the half second of the snooze, while the rings above fall on the tick
    // after them.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_DOUBLE_EQ(received[1].fireDate, localTime("2024-05-06 07:10:10") + 0.5);
    EXPECT_DOUBLE_EQ(received[2].fireDate, localTime("2024-05-06 07:19:20") + 0.5);
}

TEST(EngineNight, AnEngineThatEndsWhileItRingsDoesNotWaitForTheNextTick) {
    // On the simulated clock nothing moves time once the program quits: the alarm thread has to
    // end without its next tick and without the main loop (which no longer turns) stopping the
    // sound.
    for (const char* moment : {"2024-05-06 07:01:10", "2024-05-06 07:00:30"}) {
        // The first moment is ten seconds into the ringing, the second half a minute before it, so
        // the thread is ended both with and without a sounding alarm.
        SCOPED_TRACE(moment);
        Night night(setupWith({{"AlarmMode", 0}, {"WakeUpTime", 421}}));
        night.startRecord();
        night.runUntil(moment);
        EXPECT_EQ(night.engine().alarmState(), std::string(moment) == "2024-05-06 07:01:10" ? 1 : 0);
        // There is no stopRecord before this: the engine has to wind up a night that is still
        // being recorded.
        night.endEngine();
    }
}

// A wall clock that jumps must not make the engine catch up on the missing hours: the next tick
// adds one record, as usual. Mode 2 has no alarm, so the jump cannot set off a ring.
TEST(EngineNight, AThreeHourClockJumpProcessesOneSecond) {
    Night night(setupWith({{"AlarmMode", 2}}));
    night.startRecord();
    night.runUntil("2024-05-06 07:00:30");
    auto folder = night.nightFolders().at(0);
    std::int64_t before = Night::recordCount(folder);
    night.time().clock().jumpWallClock(3 * 3600);
    night.runFor(1);
    EXPECT_EQ(Night::recordCount(folder), before + 1);
    night.runFor(2);
    EXPECT_EQ(Night::recordCount(folder), before + 3);
    // A clock set back processes one second too.
    night.time().clock().jumpWallClock(-3600);
    night.runFor(1);
    EXPECT_EQ(Night::recordCount(folder), before + 4);
    night.stopRecord();
}

// The tick at 07:01:00.1 rings, and the one 181 seconds later vibrates for the first time. From
// then on there is one vibration per tick, so three more seconds bring the count from 1 to 4.
TEST(EngineNight, VibrationStartsOnTheHundredAndEightyFirstTickOfRinging) {
    Night night(setupWith({{"AlarmMode", 0}, {"WakeUpTime", 421}}));
    night.startRecord();
    night.runUntil("2024-05-06 07:04:01");
    EXPECT_EQ(night.vibrations(), 0);
    night.runFor(0.2); // the tick at 07:04:01.1, the 181st after the ring at 07:01:00.1
    EXPECT_EQ(night.vibrations(), 1);
    night.runFor(3);
    EXPECT_EQ(night.vibrations(), 4);
    night.stopRecord();
}

// The microphone here delivers no audio, so its count of starts shows how often the watchdog
// stepped in: one start by the night and nine restarts within the first ten seconds.
TEST(EngineNight, TheWatchdogRestartsASilentMicrophoneUntilTheAlarmRings) {
    Night night(setupWith({{"AlarmMode", 0}, {"WakeUpTime", 421}, {"SelectedMusicId", "silence"}}));
    night.startRecord();
    night.runFor(0.05);
    EXPECT_TRUE(night.recorder().isRunning()) << "a silent lull starts the microphone at once";
    EXPECT_EQ(night.silentMicrophone()->starts(), 1);
    night.runFor(10);
    // The start marks audio as seen, so the first tick (0.1 s) leaves the microphone alone;
    // the ticks at 1.1 ... 9.1 find no audio and restart it.
    EXPECT_EQ(night.silentMicrophone()->starts(), 10);
    // The alarm has been ringing for a minute by now, so the count taken here has to stay as it
    // is.
    night.runUntil("2024-05-06 07:02:00");
    int afterRing = night.silentMicrophone()->starts();
    night.runFor(10);
    EXPECT_EQ(night.silentMicrophone()->starts(), afterRing) << "no restarts while the alarm rings";
    night.stopRecord();
    EXPECT_FALSE(night.recorder().isRunning());
}

// MusicDuration is in minutes. The fade begins on the first tick after 60 seconds, at 60.1, and
// the stop follows thirty ticks later, at 90.1. The sound is switched to recording only after the
// lull has stopped.
TEST(EngineNight, TheLullPlaysFadesForThirtySecondsAndThenTheMicrophoneStarts) {
    Night night(setupWith({{"AlarmMode", 2}, {"MusicDuration", 1}, {"SelectedMusicId", "amb-Rain"}}));
    night.startRecord();
    night.runUntil("2024-05-06 07:02:00");
    double start = localTime("2024-05-06 07:00:00");
    auto calls = night.sound().calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], (RecordingSound::Call{start, "play amb-Rain"}));
    EXPECT_EQ(calls[1].what, "slideDown");
    EXPECT_NEAR(calls[1].time, start + 60.1, 1e-6);
    EXPECT_EQ(calls[2].what, "stop");
    EXPECT_NEAR(calls[2].time, start + 90.1, 1e-6);
    EXPECT_EQ(calls[3].what, "recordCategory");
    EXPECT_NEAR(calls[3].time, start + 90.1, 1e-6);
    EXPECT_TRUE(night.recorder().isRunning());
    night.stopRecord();
    // Ending the night stops the sound once more, even though the lull was over long before.
    EXPECT_EQ(night.sound().calls().back().what, "stop");
}

// Calibration runs without startRecord. Samples come every 10 ms from time zero, so the hundredth
// arrives at 0.99 s and each further fifty take half a second.
TEST(EngineNight, CalibrationPostsTheActivityTwiceASecond) {
    Night night(setupWith({}));
    std::mutex mutex;
    std::vector<double> posted;
    std::vector<std::size_t> sizes;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        "EventRecorder", nullptr, [&](const foundation::Notification& notification) {
            // The notification may be posted from a thread other than the test's, so the vectors
            // are touched only under the mutex.
            std::lock_guard lock(mutex);
            EXPECT_EQ(notification.userInfo["Mask"].intValue(), orvelle::ER_EVENT_ACTIVITY);
            posted.push_back(foundation::Clock::shared().monotonic());
            sizes.push_back(
                notification.userInfo["Data"].data() ? notification.userInfo["Data"].data()->size() : 0);
        });
    night.engine().startCalibrate(orvelle::EventRecorderObjective::AccelerometerSensor,
                                  orvelle::ER_EVENT_ACTIVITY);
    // Ends shortly after the event at 2.99 s and well before the one due at 3.49 s. The two
    // seconds after stopCalibrate would show any event that still came.
    night.runFor(3.005);
    night.engine().stopCalibrate();
    night.runFor(2);
    // The observer holds references to this test's locals, so it is removed before they are read
    // and go out of scope.
    observation.remove();
    std::lock_guard lock(mutex);
    // Once 100 samples are in (0.99 s), then every 50.
    std::vector<double> expected = {0.99, 1.49, 1.99, 2.49, 2.99};
    ASSERT_EQ(posted.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_NEAR(posted[index], expected[index], 1e-9) << index;
    // Each event carries one double, hence 8 bytes.
    EXPECT_EQ(sizes, std::vector<std::size_t>(5, 8));
}

// The zone has to be set before the Night is built, since the start and the wake time are read as
// local times. 180 minutes means 03:00 on the wall clock, only one real hour after 01:00 because
// the hour from 02:00 is skipped.
TEST(EngineNight, ADaylightSavingNightRingsAtTheWakeTimeOnTheWallClock) {
    testing_support::ScopedTimeZone berlin("Europe/Berlin");
    // Clocks go from 02:00 to 03:00 on the last Sunday of March.
    Night night(setupWith({{"AlarmMode", 0}, {"WakeUpTime", 180}}, "2024-03-31 01:00:00"));
    night.startRecord();
    night.runUntil("2024-03-31 03:00:05");
    night.stopRecord();
    EXPECT_EQ(night.rings(), std::vector<std::string>{"2024-03-31 03:00:00"});
    EXPECT_DOUBLE_EQ(night.engine().alarmTime() - localTime("2024-03-31 01:00:00"), 3600);
}

// No time passes between the stop and the start, so the first night's thread gets no tick in which
// to notice that it was stopped. If it went on ticking, its watchdog would add restarts of its
// own.
TEST(EngineNight, ANightStoppedAndStartedAgainAtOnceHasOneThreadTicking) {
    Night night(setupWith({{"AlarmMode", 2}, {"SelectedMusicId", "silence"}}));
    night.startRecord();
    night.runFor(0.5);
    night.engine().stopRecord();
    night.engine().startRecord();
    night.runFor(0.05);
    // Counted at 0.55 s, before the new thread's first tick at 0.6. The next ten seconds hold
    // ticks 0.6 to 9.6, of which the first restarts nothing.
    int started = night.silentMicrophone()->starts();
    night.runFor(10);
    // One thread's watchdog restarts the silent microphone once a tick, from its second tick.
    EXPECT_EQ(night.silentMicrophone()->starts(), started + 9);
    EXPECT_TRUE(night.recorder().isRunning());
    night.stopRecord();
    EXPECT_FALSE(night.recorder().isRunning());
    EXPECT_FALSE(night.idleTimer().isIdleTimerDisabled());
    night.runFor(5);
    EXPECT_FALSE(night.recorder().isRunning()) << "nothing starts the microphone after the night";
}

namespace {

// A 22050 Hz mono 16-bit WAV file: quiet, loud between `loudFrom` and `loudTo` seconds.
void writeNoiseFile(const std::filesystem::path& path, double seconds, double loudFrom, double loudTo) {
    std::vector<std::int16_t> samples(std::size_t(seconds * 22050));
    // The fixed seed makes the noise the same on every run. The unsigned arithmetic below wraps
    // around, which is well defined.
    std::uint32_t state = 1;
    for (std::size_t index = 0; index < samples.size(); ++index) {
        state = state * 1664525u + 1013904223u;
        double t = double(index) / 22050;
        // The upper 16 bits, reduced to 0 to 15999 and shifted down, give samples from -8000 to
        // 7999.
        samples[index] = t >= loudFrom && t < loudTo ? std::int16_t(int(state >> 16) % 16000 - 8000) : 0;
    }
    engine_testing::Bytes bytes;
    auto text = [&](const char* four) {
        for (int index = 0; index < 4; ++index)
            bytes.data.push_back(std::uint8_t(four[index]));
    };
    // WAV numbers are stored low byte first. Negative samples work as well: -2 becomes FE FF.
    auto u16 = [&](int value) {
        bytes.data.push_back(std::uint8_t(value));
        bytes.data.push_back(std::uint8_t(value >> 8));
    };
    std::int32_t dataSize = std::int32_t(samples.size() * 2);
    text("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // samples.
    bytes.int32(36 + dataSize);
    text("WAVE");
    text("fmt ");
    bytes.int32(16);
    // Format 1 is plain PCM; the second 1 is the channel count.
    u16(1);
    u16(1);
    bytes.int32(22050);
    // Bytes per second: 22050 samples of 2 bytes each. The 2 that follows is the size of one
    // sample frame.
    bytes.int32(44100);
    u16(2);
    u16(16);
    text("data");
    bytes.int32(dataSize);
    for (std::int16_t sample : samples)
        u16(sample);
    engine_testing::writeFile(path, bytes.data);
}

} // namespace

// The noise is heard and cut into a clip although the log's mask has no noise bit: clips and
// logged events are chosen separately.
TEST(EngineNight, SmartModeLogsMotionOnlyButCutsNoiseClipsIntoAFolderOfAnyName) {
    testing_support::TemporaryDirectory sounds;
    writeNoiseFile(sounds.path() / "room.wav", 20, 15, 17);
    media::MicrophoneOptions options;
    options.file = sounds.path() / "room.wav";
    auto microphone = media::makeMicrophone("file", options);
    ASSERT_TRUE(microphone);
    Night::Setup setup = setupWith({{"AlarmMode", 1}, {"WakeUpTime", 480}, {"SelectedMusicId", "silence"}});
    setup.microphone = std::move(*microphone);
    Night night(std::move(setup));
    // A home whose name is not ASCII: the night folder keeps its bytes.
    auto home = foundation::Sandbox::home() / "Nächte ☾";
    // Moved before startRecord, so that the night's folder is made under the new home.
    foundation::Sandbox::setHome(home);
    night.startRecord();
    // Eight seconds past the end of the loud part, which leaves time for the clip's tail.
    night.runUntil("2024-05-06 07:00:25");
    night.stopRecord();

    auto folders = night.nightFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].parent_path(), home / "Documents" / "stat");
    EXPECT_EQ(Night::logMask(folders[0]), orvelle::ER_EVENT_ACTIVITY | orvelle::ER_EVENT_MOTION_LEVEL);
    std::vector<std::string> clips;
    for (const auto& name : engine_testing::fileNames(folders[0]))
        if (name.starts_with("audio-"))
            clips.push_back(name);
    ASSERT_EQ(clips.size(), 1u);
    auto wave = engine_testing::readWave(folders[0] / clips[0]);
    EXPECT_EQ(wave.sampleRate, 22050);
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.bitsPerSample, 16);
    // A second of pre-roll, the two loud seconds and the tail.
    EXPECT_GT(wave.samples.size(), std::size_t(3 * 22050));
    EXPECT_LT(wave.samples.size(), std::size_t(6 * 22050));
}
