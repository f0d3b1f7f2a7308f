/*
 * Checks when a run is counted and when a new version counts as an update. A launch passes true
 * and counts however recent the last run was; an activation passes false and counts only after
 * more than 1800 seconds, or when no run is recorded. The counter's state lives in the user
 * defaults, and a simulated clock supplies the time, so the tests control both without really
 * waiting.
 */
#include "core/runs/KRRunsCounter.h"

#include "platform/foundation/UserDefaults.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using foundation::Date;
using foundation::UserDefaults;
using orvelle::KRRunsCounter;

// The count starts at 1 January 2001: 24 years are 8766 days, and 8766 * 86400 = 757382400.
constexpr double kStart = 757382400; // 1 January 2025

// Each test starts with empty user defaults in a fresh home, at a fixed moment.
class KRRunsCounterTest : public ::testing::Test {
protected:
    // This body runs after the members are built, so the defaults are loaded again from the
    // temporary home. The destructor's body likewise runs while that home still exists.
    KRRunsCounterTest() { UserDefaults::resetStandardForTesting(); }
    ~KRRunsCounterTest() override { UserDefaults::resetStandardForTesting(); }

    // Returns whether the call counted a run.
    bool launch(const char* version = "24") {
        return KRRunsCounter::updateVersionsAndNumberOfRunsForce(true, version);
    }
    bool activate(const char* version = "24") {
        return KRRunsCounter::updateVersionsAndNumberOfRunsForce(false, version);
    }
    void wait(double seconds) { m_time.clock().jumpWallClock(seconds); }
    double now() const { return m_time.shared()->now(); }

    testing_support::TemporaryHome m_home;
    testing_support::SimulatedTime m_time{kStart};
};

TEST_F(KRRunsCounterTest, TheFirstLaunchCountsOneRunOfThisVersion) {
    EXPECT_EQ(KRRunsCounter::numberOfRuns(), 0);
    EXPECT_EQ(KRRunsCounter::currentVersion(), 0);
    EXPECT_EQ(KRRunsCounter::lastUpdateDate(), std::nullopt);
    EXPECT_TRUE(launch());
    EXPECT_EQ(KRRunsCounter::numberOfRuns(), 1);
    EXPECT_EQ(KRRunsCounter::numberOfRunsLastVersion(), 1);
    // Going from no stored version to 24 is a first installation, not an update.
    EXPECT_FALSE(KRRunsCounter::isUpdate());
    EXPECT_EQ(KRRunsCounter::currentVersion(), 24);
    EXPECT_EQ(KRRunsCounter::lastUpdateDate(), Date{kStart});

    // Everything is on disk, readable by the user only.
    UserDefaults::resetStandardForTesting();
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.objectForKey("KRRunsCounterNumberOfRunsKey"), foundation::Value(1));
    EXPECT_EQ(defaults.objectForKey("KRRunsCounterVersionKey"), foundation::Value("24"));
    EXPECT_EQ(defaults.objectForKey("KRRunsCounterLastRunDateKey"), foundation::Value(Date{kStart}));
    struct stat status {};
    ASSERT_EQ(::stat(defaults.path().c_str(), &status), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(KRRunsCounterTest, AnActivationCountsOnlyAfterMoreThanHalfAnHour) {
    ASSERT_TRUE(launch());
    wait(600);
    EXPECT_FALSE(activate());
    // Every call moves the last-run date, so activations 20 minutes apart never count.
    for (int i = 0; i < 6; ++i) {
        wait(1200);
        // After the last pass 600 + 6 * 1200 = 7800 seconds have gone by since the launch, yet
        // each gap is only 1200.
        EXPECT_FALSE(activate()) << i;
    }
    EXPECT_EQ(UserDefaults::standard().objectForKey("KRRunsCounterLastRunDateKey"),
              foundation::Value(Date{now()}));
    wait(1800);
    EXPECT_FALSE(activate()); // exactly 1800 seconds: not more
    // The refused call just above moved the date too, so this wait has to exceed 1800 seconds by
    // itself.
    wait(1800.5);
    EXPECT_TRUE(activate());
    EXPECT_EQ(KRRunsCounter::numberOfRuns(), 2);
    // A launch counts however soon it comes.
    wait(1);
    EXPECT_TRUE(launch());
    EXPECT_EQ(KRRunsCounter::numberOfRuns(), 3);
    EXPECT_EQ(KRRunsCounter::numberOfRunsLastVersion(), 3);
}

TEST_F(KRRunsCounterTest, AnActivationWithNoRunBeforeCounts) {
    EXPECT_TRUE(activate());
    EXPECT_EQ(KRRunsCounter::numberOfRuns(), 1);
}

TEST_F(KRRunsCounterTest, ANewerVersionIsAnUpdateAndRestartsItsCount) {
    ASSERT_TRUE(launch("24"));
    wait(3600);
    ASSERT_TRUE(launch("24"));
    wait(3600);
    ASSERT_TRUE(launch("25"));
    EXPECT_TRUE(KRRunsCounter::isUpdate());
    EXPECT_EQ(KRRunsCounter::numberOfRunsLastVersion(), 1);
    EXPECT_EQ(KRRunsCounter::numberOfRuns(), 3);
    EXPECT_EQ(KRRunsCounter::currentVersion(), 25);
    EXPECT_EQ(KRRunsCounter::lastUpdateDate(), Date{now()});

    // An older version is not a change.
    wait(3600);
    // 23 is below 25, so the stored version stays and the run is added to its count, which goes
    // from 1 to 2.
    ASSERT_TRUE(launch("23"));
    EXPECT_EQ(KRRunsCounter::currentVersion(), 25);
    EXPECT_EQ(KRRunsCounter::numberOfRunsLastVersion(), 2);

    KRRunsCounter::setIsUpdate(false);
    EXPECT_FALSE(KRRunsCounter::isUpdate());
}

TEST_F(KRRunsCounterTest, VersionsCompareByTheirLeadingInteger) {
    struct Case {
        const char* stored;
        const char* bundle;
        bool update;
    };
    // "1.2" and "1.3" both read as 1, so nothing changes. 9 is below 10 as a number, though not as
    // text. "abc" and "" read as 0, which makes 1 newer than "abc" but "" older than "24".
    const Case cases[] = {
        {"1.2", "1.3", false}, {"1.9", "2.0", true}, {"0.1.0", "0.2.0", false},
        {"9", "10", true},     {"abc", "1", true},   {"24", "", false},
    };
    for (const auto& c : cases) {
        // The flag and the count left by the previous row would otherwise decide this one. With
        // the count gone, the launch gives 1 whether or not it is an update.
        UserDefaults::standard().removeObjectForKey("KRRunsCounterIsUpdateKey");
        UserDefaults::standard().removeObjectForKey("KRRunsCounterNumberOfRunsLastVersionKey");
        UserDefaults::standard().setObject("KRRunsCounterVersionKey", c.stored);
        ASSERT_TRUE(launch(c.bundle));
        EXPECT_EQ(KRRunsCounter::isUpdate(), c.update) << c.stored << " -> " << c.bundle;
        EXPECT_EQ(KRRunsCounter::numberOfRunsLastVersion(), 1) << c.stored << " -> " << c.bundle;
        wait(3600);
    }
}

} // namespace
