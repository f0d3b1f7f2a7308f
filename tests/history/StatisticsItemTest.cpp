/*
 * Checks how a night's folder becomes a StatisticsItem with its texts, calendar parts, clips,
 * periods and order. A test writes a folder below the temporary home and then calls
 * itemWithFolderName, so the two meet only on disk. Stored stats are used when they are usable;
 * otherwise the activity in the log is fitted and the result is written to stats.dat, which some
 * tests read back through DataFile. Zone, locale and clock setting shape the texts, so the tests
 * set them before they make the item.
 */
#include "history/StatisticsItem.h"

#include "core/settings/DataSource.h"
#include "engine/DataFile.h"
#include "engine/SleepCycleFit.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "tests/history/NightFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using foundation::Date;
using nights_testing::NightFolder;
using nights_testing::StoredStats;
using orvelle::DataSource;
using orvelle::StatisticsItem;
using testing_support::utcDate;

// The parts are read as UTC whatever zone the test has set, so a case's start stays the same
// moment when its zone changes.
double unixUtc(int year, int month, int day, int hour = 0, int minute = 0) {
    return foundation::Clock::unixTime(utcDate(year, month, day, hour, minute).absoluteTime);
}

// Activity with a burst of movement every 80 minutes on a still background.
std::vector<double> restlessNight(int seconds) {
    // There is one value per second, so a fitted night is as long as this vector: 2000 values give
    // 2000 seconds. The first burst is at second 0, so 10800 seconds hold three, at 0, 4800 and
    // 9600.
    std::vector<double> values(std::size_t(seconds), 0.02);
    for (int second = 0; second < seconds; ++second)
        if (second % 4800 < 240)
            values[std::size_t(second)] = 1.5 + 0.1 * (second % 7);
    return values;
}

// Every test runs in UTC with US English and the 12-hour clock, unless it says otherwise.
class StatisticsItemTest : public ::testing::Test {
protected:
    // The members are built before this body runs and destroyed after the destructor's body, so
    // the clock setting is written and removed while the temporary home still stands.
    StatisticsItemTest() : m_zone("UTC") {
        m_environment.set("LC_ALL", "en_US.UTF-8");
        DataSource::data().setObject("Clocks24hMode", false);
    }
    ~StatisticsItemTest() override { DataSource::data().removeObjectForKey("Clocks24hMode"); }

    std::filesystem::path statFolder() const { return foundation::Sandbox::documentsPath() / "stat"; }
    std::filesystem::path write(const NightFolder& night) const {
        return nights_testing::writeNightFolder(statFolder(), night);
    }

    testing_support::TemporaryHome m_home;
    testing_support::ScopedEnvironment m_environment;
    testing_support::ScopedTimeZone m_zone;
};

// The shown start is the UTC start plus gmtOffset, whatever zone is in force: 22:30 with 3600
// gives 11:30 pm, and 28800 seconds later it is 7:30 am. Day and month follow the moved time, so
// 22:00 on 1 July with 7200 is listed under 2 July.
TEST_F(StatisticsItemTest, TextsShowTheWallClockOfTheZoneTheNightWasRecordedIn) {
    struct Case {
        const char* zone;
        const char* locale;
        bool clocks24hMode;
        double start; // seconds since 1970 at sleep onset
        int gmtOffset;
        int lengthSeconds;
        const char *month, *date, *time, *timeEnd, *length;
    };
    const Case cases[] = {
        // 7260 seconds are two hours and one minute.
        {"UTC", "en_US.UTF-8", false, unixUtc(2024, 3, 3, 23, 5), 0, 7260, "March 2024", "3 Sunday",
         "11:05 pm", "1:06 am", "2:01"},
        // Recorded at GMT+1, seen at GMT+0: one hour later than the moment of its name.
        {"UTC", "en_US.UTF-8", false, unixUtc(2024, 3, 3, 22, 30), 3600, 28800, "March 2024", "3 Sunday",
         "11:30 pm", "7:30 am", "8:00"},
        {"UTC", "en_US.UTF-8", false, unixUtc(2024, 5, 1, 12, 0), 0, 4200, "May 2024", "1 Wednesday",
         "12:00 pm", "1:10 pm", "1:10"},
        // Recorded in Berlin at 23:00, seen in New York: still 23:00.
        {"America/New_York", "en_US.UTF-8", false, unixUtc(2024, 1, 15, 22, 0), 3600, 32700, "January 2024",
         "15 Monday", "11:00 pm", "8:05 am", "9:05"},
        // A summer night seen in the same zone (whatever the season today): midnight of 2 July.
        {"Europe/Berlin", "en_US.UTF-8", true, unixUtc(2023, 7, 1, 22, 0), 7200, 59, "July 2023", "2 Sunday",
         "0:00", "0:00", "0:00"},
        {"Europe/Berlin", "de_DE.UTF-8", true, unixUtc(2024, 3, 2, 23, 30), 3600, 36000, "März 2024",
         "3 Sonntag", "0:30", "10:30", "10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.locale << " " << c.month << " " << c.time);
        // The zone lasts for one case, but the locale and the clock setting stay until they are
        // set again, so each case has to state them.
        testing_support::ScopedTimeZone zone(c.zone);
        m_environment.set("LC_ALL", c.locale);
        DataSource::data().setObject("Clocks24hMode", c.clocks24hMode);
        std::string name = nights_testing::folderName(c.start);
        write(
            {.name = name, .stats = StoredStats{.lengthSeconds = c.lengthSeconds, .gmtOffset = c.gmtOffset}});

        auto item = StatisticsItem::itemWithFolderName(name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->folderName(), name);
        EXPECT_EQ(item->folderPath(), statFolder() / name);
        EXPECT_EQ(item->ti(), c.start);
        EXPECT_EQ(item->month(), c.month);
        EXPECT_EQ(item->date(), c.date);
        EXPECT_EQ(item->time(), c.time);
        EXPECT_EQ(item->timeEnd(), c.timeEnd);
        EXPECT_EQ(item->length(), c.length);
        EXPECT_EQ(item->sleepLength(), c.lengthSeconds);
    }
}

// Both sides speak of the night's end: the fit stores the zone's offset there, and the shown
// start is moved by the difference to this zone's offset there.
TEST_F(StatisticsItemTest, NightsAcrossTimeChangesShowTheirOwnWallClock) {
    struct Case {
        const char* what;
        const char* zone;
        double start;                    // seconds since 1970 at sleep onset
        std::optional<int> storedOffset; // fitted from the log when absent
        double fittedAt;                 // seconds since 1970 when the list is made
        const char *date, *time, *timeEnd;
        int gmtOffset; // as stored afterwards
    };
    // In October the night starts at 21:00 UTC, 11:00 pm at GMT+2, and ends eight hours later at
    // 05:00 UTC, 6:00 am at GMT+1. The stored 3600 equals Berlin's offset at that end, so the
    // start is moved by 0. In the last case the difference is 3600 - 0, which moves 22:00 to 11:00
    // pm.
    const int eightHours = 8 * 3600;
    const Case cases[] = {
        {"summer time ends in the night", "Europe/Berlin", unixUtc(2025, 10, 25, 21), std::nullopt,
         unixUtc(2025, 10, 26, 6), "25 Saturday", "11:00 pm", "6:00 am", 3600},
        {"summer time begins in the night", "Europe/Berlin", unixUtc(2025, 3, 29, 22), std::nullopt,
         unixUtc(2025, 3, 30, 7), "29 Saturday", "11:00 pm", "8:00 am", 7200},
        {"a summer night fitted again in the winter", "Europe/Berlin", unixUtc(2025, 7, 1, 21), std::nullopt,
         unixUtc(2025, 12, 1, 12), "1 Tuesday", "11:00 pm", "7:00 am", 7200},
        {"fitted at GMT+1, seen at GMT+0", "UTC", unixUtc(2025, 1, 14, 22), 3600, unixUtc(2025, 1, 15, 12),
         "14 Tuesday", "11:00 pm", "7:00 am", 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScopedTimeZone zone(c.zone);
        // The fit runs at this time, but the offset it stores must not depend on it: the July
        // night fitted in December has to store 7200, though Berlin is at 3600 by then.
        testing_support::SimulatedTime now(foundation::Clock::absoluteTime(c.fittedAt));
        std::string name = nights_testing::folderName(c.start);
        NightFolder night{.name = name, .logMask = 0x0C, .logValues = restlessNight(eightHours)};
        if (c.storedOffset)
            night.stats = StoredStats{.lengthSeconds = eightHours, .gmtOffset = *c.storedOffset};
        auto folder = write(night);

        auto item = StatisticsItem::itemWithFolderName(name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->date(), c.date);
        EXPECT_EQ(item->time(), c.time);
        EXPECT_EQ(item->timeEnd(), c.timeEnd);
        // The folder is read again to see what is on disk: an offset from the fit in the first
        // three cases, the given one unchanged in the last.
        orvelle::DataFile stored(folder, 0);
        ASSERT_TRUE(stored.readStats());
        EXPECT_EQ(stored.stats().gmtOffset, c.gmtOffset);
    }
}

TEST_F(StatisticsItemTest, StartMomentAndCalendarParts) {
    testing_support::ScopedTimeZone newYork("America/New_York"); // GMT-5 in January
    double start = unixUtc(2024, 1, 15, 22, 0);
    std::string name = nights_testing::folderName(start);
    write({.name = name, .stats = StoredStats{.lengthSeconds = 600, .gmtOffset = 3600}});

    auto item = StatisticsItem::itemWithFolderName(name);
    ASSERT_NE(item, nullptr);
    // The night was recorded at GMT+1 and is seen at GMT-5, so the start is moved by 3600 + 18000
    // = 21600 seconds, from 22:00 to 04:00 UTC. In New York that is 23:00 on the 15th, which is
    // why the day below is 15 and not 16.
    EXPECT_EQ(item->itemStartDateTime(), utcDate(2024, 1, 16, 4, 0));
    EXPECT_EQ(item->itemStartYear(), 2024);
    EXPECT_EQ(item->itemStartMonth(), 1);
    EXPECT_EQ(item->itemStartDay(), 15);
}

TEST_F(StatisticsItemTest, ClipsCountOnlyWithTheNoiseColumn) {
    const std::vector<std::string> clips = {
        "audio-300-310.wav", "audio-1200-1207.wav", "audio-45-52.wav", "audio-9.wav",
        "audio.wav",         "audioX-7-9.wav",      "tmp.wav"};
    StoredStats stats{.lengthSeconds = 3600};
    std::string withNoise = nights_testing::folderName(unixUtc(2024, 3, 1, 23));
    // 0x0E differs from the 0x0C used further down only in bit 0x02, which marks the noise column.
    // Seven files are written but six count, as tmp.wav is left out.
    write({.name = withNoise, .stats = stats, .logMask = 0x0E, .logValues = {0.5, 0.5}, .clips = clips});

    auto item = StatisticsItem::itemWithFolderName(withNoise);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->eventMask(), 0x0E);
    // In name order; names that do not follow "audio-<first>-<last>.wav" still count.
    EXPECT_EQ(item->noises(),
              (std::vector<std::string>{"audio-1200-1207.wav", "audio-300-310.wav", "audio-45-52.wav",
                                        "audio-9.wav", "audio.wav", "audioX-7-9.wav"}));
    // This order goes by the first number in the name, taken as 0 where there is none: 0, 7, 9,
    // 45, 300, 1200. The name order above compares text, which puts 1200 before 300.
    EXPECT_EQ(item->actualNoises(),
              (std::vector<std::string>{"audio.wav", "audioX-7-9.wav", "audio-9.wav", "audio-45-52.wav",
                                        "audio-300-310.wav", "audio-1200-1207.wav"}));
    EXPECT_EQ(item->noiseDisturbances(), 6);
    EXPECT_EQ(item->actualNoisesCount(), 6);
    // The terms follow the order of clips, last number minus first. A name with a single number
    // gives 0 - 9, one without numbers gives 0, and the sum is 17.
    EXPECT_EQ(item->totalNoisesLength(), 10 + 7 + 7 - 9 + 0 + 2);

    // Without a noise column (or with a log that cannot be read) the clip files are not the night's.
    struct Case {
        double start;
        std::optional<std::int32_t> mask;
        std::vector<std::uint8_t> damagedLog;
    };
    const Case silent[] = {
        {unixUtc(2024, 3, 2, 23), 0x0C, {}},
        {unixUtc(2024, 3, 3, 23), std::nullopt, {0x00, 0x01, 0x02, 0x03, 0x04}},
        {unixUtc(2024, 3, 4, 23), std::nullopt, {}},
    };
    for (const Case& c : silent) {
        std::string name = nights_testing::folderName(c.start);
        auto folder =
            write({.name = name, .stats = stats, .logMask = c.mask, .logValues = {0.5}, .clips = clips});
        // The damaged bytes have to go in after write has made the folder and before the item
        // reads it. The stored stats still give the item its length, so a bad log costs only the
        // mask and the clips.
        if (!c.damagedLog.empty())
            engine_testing::writeFile(folder / "eventlog.dat", c.damagedLog);
        auto night = StatisticsItem::itemWithFolderName(name);
        ASSERT_NE(night, nullptr) << name;
        EXPECT_EQ(night->eventMask(), c.mask.value_or(0)) << name;
        EXPECT_EQ(night->noiseDisturbances(), 0) << name;
        EXPECT_TRUE(night->noises().empty()) << name;
        EXPECT_TRUE(night->actualNoises().empty()) << name;
        EXPECT_EQ(night->totalNoisesLength(), 0) << name;
    }
}

TEST_F(StatisticsItemTest, MissingStatsAreFittedAndWritten) {
    std::vector<double> activity = restlessNight(3 * 3600);
    std::string name = nights_testing::folderName(unixUtc(2024, 2, 10, 22, 15));
    auto folder = write({.name = name, .logMask = 0x0E, .logValues = activity});

    auto item = StatisticsItem::itemWithFolderName(name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->sleepLength(), 3 * 3600);
    EXPECT_EQ(item->length(), "3:00");

    // The expected fit is made straight from the values, without the folder. It must have cycles,
    // or the comparison at the end could pass on an empty fit.
    orvelle::SleepStats expected;
    std::vector<double> values = activity;
    orvelle::calcSleepStats(expected, values);
    ASSERT_GT(expected.cycles, 0);
    EXPECT_EQ(engine_testing::readFile(folder / "stats.dat").size(), 240u);
    orvelle::DataFile stored(folder, 0);
    ASSERT_TRUE(stored.readStats());
    EXPECT_EQ(stored.stats(), expected);
}

// Folders copied from elsewhere: each is refused or read as far as it can be, never more.
TEST_F(StatisticsItemTest, DamagedFolders) {
    std::vector<double> activity = restlessNight(2000);
    auto valid = StoredStats{.lengthSeconds = 5400};
    struct Case {
        std::string what;
        NightFolder night;
        std::vector<std::uint8_t> rawStats; // replaces stats.dat when set
        std::vector<std::uint8_t> rawLog;   // replaces eventlog.dat when set
        int expectedLength;                 // 0: no item
    };
    // Stats are refused as a whole when the file is not 240 bytes long or when the length, the
    // number of cycles or the offset is out of range. The log is then fitted instead, so a stored
    // 5400 beside an impossible offset becomes the log's 2000; without a usable log there is no
    // item. Odd cycle lengths do not refuse the stats, so the last case keeps its 7200.
    const std::vector<Case> cases = {
        {"not a number", {.name = "night-of-june", .stats = valid}, {}, {}, 0},
        {"zero", {.name = "0.000000", .stats = valid}, {}, {}, 0},
        {"not finite", {.name = "nan", .stats = valid}, {}, {}, 0},
        {"too large", {.name = "1e999", .stats = valid}, {}, {}, 0},
        {"beyond the calendar", {.name = "1e300", .stats = valid}, {}, {}, 0},
        {"a copy's name", {.name = "1709506800.000000 copy", .stats = valid}, {}, {}, 5400},
        {"empty folder", {.name = "1709510000.000000"}, {}, {}, 0},
        {"zero length", {.name = "1709520000.000000", .stats = StoredStats{.gmtOffset = 3600}}, {}, {}, 0},
        {"stats of 239 bytes, no log",
         {.name = "1709530000.000000"},
         std::vector<std::uint8_t>(239, 1),
         {},
         0},
        {"stats of 241 bytes, a log",
         {.name = "1709540000.000000", .logMask = 0x06, .logValues = activity},
         std::vector<std::uint8_t>(241, 1),
         {},
         2000},
        {"too many cycles",
         {.name = "1709550000.000000", .stats = StoredStats{.cycles = 56, .lengthSeconds = 900}},
         {},
         {},
         0},
        {"negative length",
         {.name = "1709560000.000000",
          .stats = StoredStats{.lengthSeconds = -5},
          .logMask = 0x0C,
          .logValues = activity},
         {},
         {},
         2000},
        {"an offset from GMT beyond 18 hours",
         {.name = "1698793200.000000",
          .stats = StoredStats{.lengthSeconds = 5400, .gmtOffset = std::numeric_limits<std::int32_t>::min()},
          .logMask = 0x0C,
          .logValues = activity},
         {},
         {},
         2000},
        {"truncated log, no stats", {.name = "1709570000.000000"}, {}, {1, 2, 3, 4, 5}, 0},
        {"impossible cycle lengths",
         {.name = "1709580000.000000",
          .stats = StoredStats{.cycles = 4, .lengthSeconds = 7200, .cycleMinutes = {-60, 0, 2000000000, 90}}},
         {},
         {},
         7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The names differ from case to case, so folders left by earlier cases do not interfere.
        // Raw bytes are written after this call because they replace the files it makes.
        auto folder = write(c.night);
        if (!c.rawStats.empty())
            engine_testing::writeFile(folder / "stats.dat", c.rawStats);
        if (!c.rawLog.empty())
            engine_testing::writeFile(folder / "eventlog.dat", c.rawLog);
        auto item = StatisticsItem::itemWithFolderName(c.night.name);
        if (c.expectedLength == 0) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->sleepLength(), c.expectedLength);
        // Each entry of the profile counts for one period, so the three add up to its 28007
        // entries whatever the sleep length, even with cycles of -60 or 2000000000 minutes.
        EXPECT_EQ(item->deepSleepLength() + item->lightSleepLength() + item->remSleepLength(), 28007);
    }
}

// The model profile exactly as it is defined: entry by entry.
struct Profile {
    int deep = 0, light = 0, rem = 0;
};

// Cycles are laid end to end from entry 0, a fixed tail is written over them, and then the entries
// at each level are counted. For 90 minutes e is 5400: entries 0 to 542 are at level 2, those up
// to 1329 at level 1, and the rest at 0 until the second half climbs back the same way.
Profile modelProfile(const std::vector<std::int32_t>& cycleMinutes) {
    std::vector<int> levels(28007, 0);
    long position = 0;
    for (std::int32_t minutes : cycleMinutes) {
        long e = 60L * minutes;
        // A length of zero or less takes no room. If -5 minutes were added, position would fall to
        // -300 and the next cycle would write before the start of the vector.
        if (e <= 0)
            continue;
        for (long k = 0; k < e && position + k < 28007; ++k) {
            double h = k < e / 2 ? 3.0 * double(k) / double(e) : 3.0 * double(k - e) / double(e);
            // The narrowing to float is part of the definition: near a threshold, a value kept in
            // double could land on the other level. The conversion to int cuts towards zero, so
            // 2.2 at the start of a cycle becomes 2, and the negative values in its middle are
            // raised to 0.
            float single = float(h);
            levels[std::size_t(position + k)] = std::max(0, int(2.2 * (1.0f - single * single)));
        }
        position += e;
        if (position >= 28007)
            break;
    }
    // The tail has to be written after the cycles, because it replaces whatever they left in the
    // last 900 entries.
    for (int i = 27107; i < 27707; ++i)
        levels[std::size_t(i)] = 1;
    for (int i = 27707; i < 28007; ++i)
        levels[std::size_t(i)] = 2;
    Profile profile;
    for (int level : levels)
        (level >= 2 ? profile.rem : level == 1 ? profile.light : profile.deep) += 1;
    return profile;
}

TEST_F(StatisticsItemTest, PeriodsOfTheModelProfile) {
    // 451 and 452 minutes lie on either side of the tail's start at 27107: the first ends at
    // 27060, 47 entries before it, and the second at 27120, 13 entries into it. Of the nine cycles
    // of 185 minutes only the first three matter, as the third starts at 22200 and runs past the
    // end.
    const std::vector<std::vector<std::int32_t>> cases = {
        {},
        {90, 90},
        {30, 35, 185},
        {185, 185, 185, 185, 185, 185, 185, 185, 185},
        {451},
        {452},
        {45, 60, 75, 95, 110, 125},
        {-5, 90},
        {0, 60},
    };
    double start = unixUtc(2024, 4, 1, 22);
    for (const auto& minutes : cases) {
        SCOPED_TRACE(testing::PrintToString(minutes));
        std::string name = nights_testing::folderName(start);
        // One day further gives the next case a folder of its own.
        start += 86400;
        write({.name = name,
               .stats = StoredStats{
                   .cycles = std::int32_t(minutes.size()), .lengthSeconds = 30000, .cycleMinutes = minutes}});
        auto item = StatisticsItem::itemWithFolderName(name);
        ASSERT_NE(item, nullptr);
        Profile expected = modelProfile(minutes);
        EXPECT_EQ(item->deepSleepLength(), expected.deep);
        EXPECT_EQ(item->lightSleepLength(), expected.light);
        EXPECT_EQ(item->remSleepLength(), expected.rem);
    }
    // Without cycles only the fixed tail is light and dream sleep.
    EXPECT_EQ(modelProfile({}).deep, 27107);
    EXPECT_EQ(modelProfile({}).light, 600);
    EXPECT_EQ(modelProfile({}).rem, 300);
}

TEST_F(StatisticsItemTest, CompareOrdersByStart) {
    StoredStats stats{.lengthSeconds = 600};
    // The first two names are different folders with the same number, so compare has to go by the
    // value and not by the text.
    for (const char* name : {"1700000000", "1700000000.000000", "1700000001.500000"})
        write({.name = name, .stats = stats});
    auto first = StatisticsItem::itemWithFolderName("1700000000");
    auto same = StatisticsItem::itemWithFolderName("1700000000.000000");
    auto later = StatisticsItem::itemWithFolderName("1700000001.500000");
    ASSERT_TRUE(first && same && later);
    EXPECT_EQ(first->compare(*same), std::weak_ordering::equivalent);
    EXPECT_EQ(first->compare(*later), std::weak_ordering::less);
    EXPECT_EQ(later->compare(*same), std::weak_ordering::greater);
}

} // namespace
