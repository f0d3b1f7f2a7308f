/*
 * Checks how StatisticsManager lists the nights in the stat folder by month. The bool that its
 * list calls take picks one of two lists: true gives the nights without the removed marker, false
 * the nights with clips, marked or not. Groups, and the nights within them, run from the earliest.
 * The tests write folders before they build a manager; a later change on disk shows after
 * reloadData, while removeItemWithIndex changes only the list in memory.
 */
#include "history/StatisticsManager.h"

#include "core/settings/DataSource.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "tests/history/NightFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundation::Date;
using nights_testing::NightFolder;
using nights_testing::StoredStats;
using orvelle::MonthGroup;
using orvelle::StatisticsManager;
using testing_support::utcDate;

// The parts are in UTC and so is the fixture, so a night is listed under the very month and day
// given here.
std::string nameAt(int year, int month, int day, int hour = 22, int minute = 0) {
    return nights_testing::folderName(
        foundation::Clock::unixTime(utcDate(year, month, day, hour, minute).absoluteTime));
}

// The folder names of every group, group by group.
std::vector<std::vector<std::string>> listed(const StatisticsManager& manager, bool itemsWithNoSoundsNeeded) {
    std::vector<std::vector<std::string>> groups;
    // The count and the groups come from the same list, so the index stays in range and the result
    // can be dereferenced without a check.
    for (int i = 0; i < manager.contentsNumberIfItemsWithNoSoundsNeeded(itemsWithNoSoundsNeeded); ++i) {
        std::vector<std::string> names;
        for (const auto& item : *manager.contentForIndex(i, itemsWithNoSoundsNeeded))
            names.push_back(item->folderName());
        groups.push_back(names);
    }
    return groups;
}

// Every test runs in UTC with US English.
class StatisticsManagerTest : public ::testing::Test {
protected:
    StatisticsManagerTest() : m_zone("UTC") { m_environment.set("LC_ALL", "en_US.UTF-8"); }

    std::filesystem::path statFolder() const { return foundation::Sandbox::documentsPath() / "stat"; }
    void write(const NightFolder& night) const { nights_testing::writeNightFolder(statFolder(), night); }
    void writeNight(const std::string& name, std::vector<std::string> clips = {},
                    bool removed = false) const {
        // The stored length of 25200 seconds, seven hours, makes a fit unnecessary, so a single
        // log value is enough. The mask 0x0E includes the noise column; without it the clips would
        // not count and the night would be absent from the list of nights with clips.
        write({.name = name,
               .stats = StoredStats{.lengthSeconds = 25200},
               .logMask = 0x0E,
               .logValues = {0.1},
               .clips = std::move(clips),
               .removed = removed});
    }

    testing_support::TemporaryHome m_home;
    testing_support::ScopedEnvironment m_environment;
    testing_support::ScopedTimeZone m_zone;
};

TEST_F(StatisticsManagerTest, MissingOrEmptyFolderHasNoGroups) {
    // The missing folder has to come first, since a created one stays for the rest of the test.
    for (bool create : {false, true}) {
        if (create)
            std::filesystem::create_directories(statFolder());
        StatisticsManager manager;
        EXPECT_EQ(manager.statFolder(), statFolder());
        EXPECT_EQ(manager.currentContentIndex(), -1);
        for (bool shown : {true, false}) {
            EXPECT_EQ(manager.contentsNumberIfItemsWithNoSoundsNeeded(shown), 0);
            EXPECT_EQ(manager.contentForIndex(0, shown), nullptr);
            EXPECT_EQ(manager.contentIndexNearestToMonthYear(utcDate(2024, 4, 15), shown), -1);
        }
    }
}

TEST_F(StatisticsManagerTest, GroupsByMonthFromTheEarliest) {
    // Name order is not time order: a night of 2001 has a shorter name.
    std::string old = nameAt(2001, 9, 9, 3);
    std::string march3 = nameAt(2024, 3, 3), march1 = nameAt(2024, 3, 1), may = nameAt(2024, 5, 20);
    std::string lateFeb = nameAt(2024, 2, 29, 23, 30);
    // The nights are written out of time order, so the order expected below is the manager's own.
    // 29 February at 23:30 is half an hour before March and still gets a separate group.
    for (const auto& name : {march3, may, old, march1, lateFeb})
        writeNight(name);

    StatisticsManager manager;
    EXPECT_EQ(listed(manager, true),
              (std::vector<std::vector<std::string>>{{old}, {lateFeb}, {march1, march3}, {may}}));
    EXPECT_EQ(manager.contentForIndex(2, true)->front()->month(), "March 2024");
    // The pointers are equal, so the month text leads to the same group as the index and not to a
    // copy.
    EXPECT_EQ(manager.contentForMonthYear("May 2024", true), manager.contentForIndex(3, true));
    EXPECT_EQ(manager.contentForMonthYear("April 2024", true), nullptr);
    EXPECT_EQ(manager.contentsNumberIfItemsWithNoSoundsNeeded(false), 0);

    // A night added later shows after reloading.
    writeNight(nameAt(2024, 3, 2));
    manager.reloadData();
    EXPECT_EQ(listed(manager, true)[2], (std::vector<std::string>{march1, nameAt(2024, 3, 2), march3}));
}

TEST_F(StatisticsManagerTest, RemovedMarkerAndClips) {
    std::string plain = nameAt(2024, 3, 1), withClip = nameAt(2024, 3, 2),
                removedWithClip = nameAt(2024, 3, 3);
    std::string removed = nameAt(2024, 4, 1);
    writeNight(plain);
    writeNight(withClip, {"audio-10-20.wav"});
    writeNight(removedWithClip, {"audio-5-9.wav"}, true);
    writeNight(removed, {}, true);

    StatisticsManager manager;
    // plain has no clip, so it is only in the first list; removedWithClip has the marker, so it is
    // only in the second; withClip is in both. removed has the marker and no clip, so it is in
    // neither, and April gets no group.
    EXPECT_EQ(listed(manager, true), (std::vector<std::vector<std::string>>{{plain, withClip}}));
    EXPECT_EQ(listed(manager, false), (std::vector<std::vector<std::string>>{{withClip, removedWithClip}}));
    // One night, one object, in both lists.
    EXPECT_EQ(manager.contentForIndex(0, true)->at(1), manager.contentForIndex(0, false)->at(0));
}

TEST_F(StatisticsManagerTest, RefusedFoldersDoNotStopTheList) {
    std::string first = nameAt(2024, 3, 1), last = nameAt(2024, 3, 9);
    writeNight(first);
    writeNight(last);
    write({.name = "photos", .stats = StoredStats{.lengthSeconds = 600}});
    write({.name = nameAt(2024, 3, 2)});                                           // empty
    write({.name = nameAt(2024, 3, 3), .logMask = 0x08, .logValues = {0.1, 0.2}}); // no activity
    write({.name = nameAt(2024, 3, 4), .stats = StoredStats{.cycles = 99, .lengthSeconds = 1}}); // impossible
    // The folder starts with neither stats nor a log, and both files are then added with too few
    // bytes, so there is nothing to read and nothing to fit.
    auto damaged = nights_testing::writeNightFolder(statFolder(), {.name = nameAt(2024, 3, 5)});
    engine_testing::writeFile(damaged / "eventlog.dat", {0xFF, 0xFF, 0xFF});
    engine_testing::writeFile(damaged / "stats.dat", std::vector<std::uint8_t>(100, 0xFF));
    // Not folders at all.
    engine_testing::writeFile(statFolder() / nameAt(2024, 3, 6),
                              nights_testing::statsBytes({.lengthSeconds = 60}));
    engine_testing::writeFile(statFolder() / ".DS_Store", {1, 2, 3});

    StatisticsManager manager;
    EXPECT_EQ(listed(manager, true), (std::vector<std::vector<std::string>>{{first, last}}));
}

TEST_F(StatisticsManagerTest, NearestMonthToADate) {
    // March and May 2024 (the 1st of March 22:00, the 20th of May 22:00), and nothing in April.
    writeNight(nameAt(2024, 3, 1));
    // This night must not affect the distance, which is taken from a month's first night. Measured
    // from the 28th, 12 April would be nearer to March, yet the case below expects May.
    writeNight(nameAt(2024, 3, 28));
    writeNight(nameAt(2024, 5, 20));
    StatisticsManager manager;
    ASSERT_EQ(manager.contentsNumberIfItemsWithNoSoundsNeeded(true), 2);

    struct Case {
        Date date;
        int expected;
    };
    Date march1 = utcDate(2024, 3, 1, 22), may20 = utcDate(2024, 5, 20, 22);
    // The two first nights are 80 days or 6912000 seconds apart, so the middle is 3456000 seconds
    // from each, on 10 April at 22:00.
    double midway = (march1.absoluteTime + may20.absoluteTime) / 2;
    const Case cases[] = {
        {utcDate(2024, 3, 31, 23, 59), 0},                    // its own month, whatever lies nearer
        {utcDate(2024, 5, 1), 1},                             // its own month, before the month's first night
        {utcDate(2024, 4, 10), 0},                            // nearer the 1st of March than the 20th of May
        {utcDate(2024, 4, 12), 1},         {Date{midway}, 0}, // equally near: the earlier month
        {Date{midway - 0.9}, 0},  // fractions dropped: 3455999 against 3456000 seconds
        {Date{midway + 0.9}, 1},  // 3456000 against 3455999
        {utcDate(2023, 1, 1), 0}, // before every night
        {utcDate(2030, 1, 1), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.contentIndexNearestToMonthYear(c.date, true), c.expected) << c.date.absoluteTime;
    // No night here has a clip, so this list is empty and there is no month to choose.
    EXPECT_EQ(manager.contentIndexNearestToMonthYear(utcDate(2024, 4, 10), false), -1);
}

TEST_F(StatisticsManagerTest, NearestNightInAMonth) {
    writeNight(nameAt(2024, 3, 1));
    writeNight(nameAt(2024, 3, 3));
    writeNight(nameAt(2024, 3, 9));
    StatisticsManager manager;
    const MonthGroup& march = *manager.contentForIndex(0, true);
    EXPECT_EQ(StatisticsManager::nearestIndexInContent(march, utcDate(2024, 2, 1)), 0);
    EXPECT_EQ(StatisticsManager::nearestIndexInContent(march, utcDate(2024, 3, 2, 22)), 0); // tie: the first
    // One minute past the tie the 1st is 1441 minutes away and the 3rd 1439. In the next check,
    // midnight of the 7th is 74 hours after the night of the 3rd and 70 before that of the 9th.
    EXPECT_EQ(StatisticsManager::nearestIndexInContent(march, utcDate(2024, 3, 2, 22, 1)), 1);
    EXPECT_EQ(StatisticsManager::nearestIndexInContent(march, utcDate(2024, 3, 7)), 2);
    EXPECT_EQ(StatisticsManager::nearestIndexInContent(MonthGroup{}, utcDate(2024, 3, 7)), -1);
}

TEST_F(StatisticsManagerTest, RemovingNights) {
    std::string march1 = nameAt(2024, 3, 1), march2 = nameAt(2024, 3, 2), april = nameAt(2024, 4, 1);
    writeNight(march1, {"audio-1-5.wav"});
    writeNight(march2);
    writeNight(april);
    StatisticsManager manager;

    manager.removeItemWithIndex(0, 0);
    EXPECT_EQ(listed(manager, true), (std::vector<std::vector<std::string>>{{march2}, {april}}));
    // The nights with clips are another list.
    EXPECT_EQ(listed(manager, false), (std::vector<std::vector<std::string>>{{march1}}));

    // march2 has moved up to place 0, so the same arguments now name it. The group it leaves empty
    // is no longer counted, which makes April group 0.
    manager.removeItemWithIndex(0, 0);
    EXPECT_EQ(listed(manager, true), (std::vector<std::vector<std::string>>{{april}}));
    // The month text still leads to its group, now empty.
    ASSERT_NE(manager.contentForMonthYear("March 2024", true), nullptr);
    EXPECT_TRUE(manager.contentForMonthYear("March 2024", true)->empty());

    // Each pair has one value out of range, either past the end or negative, and must change
    // nothing. With one group of one night left, 1 is already past the end.
    for (auto [index, content] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
        manager.removeItemWithIndex(index, content);
    EXPECT_EQ(listed(manager, true), (std::vector<std::vector<std::string>>{{april}}));

    // The removed nights kept their folders, so reading the disk again brings both nights of March
    // back.
    manager.reloadData();
    EXPECT_EQ(listed(manager, true), (std::vector<std::vector<std::string>>{{march1, march2}, {april}}));
}

} // namespace
