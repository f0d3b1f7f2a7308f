/*
 * Checks a logger that turns views, actions and events into hits of an analytics client. Nothing
 * is recorded until startGAN() gives it a tracking id and a dispatch interval, which it passes on
 * to the client. The client has no endpoint, so the tests read the results straight from its
 * queue.
 */
#include "core/analytics/KREventsLogger.h"

#include "core/analytics/AnalyticsClient.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;
using orvelle::AnalyticsClient;
using orvelle::KREventsLogger;

// A logger on a client of its own with no endpoint: what is recorded stays in the queue.
class KREventsLoggerTest : public ::testing::Test {
protected:
    // The queued hits without their sequence numbers and times.
    std::vector<Dictionary> recorded() const {
        std::vector<Dictionary> hits;
        for (const auto& hit : m_client.queuedHits()) {
            // Works on a copy, as fields are removed to leave just those the logger itself
            // decides. The tests can then compare against fixed dictionaries.
            Dictionary fields = *hit.dictionary();
            fields.erase("sequence");
            fields.erase("time");
            hits.push_back(fields);
        }
        return hits;
    }

    testing_support::SimulatedTime m_time;
    testing_support::TemporaryDirectory m_folder;
    // The order of these members matters: the client's path needs the folder, and the logger
    // refers to the client. It is mutable because recorded() is const but reads the queue through
    // it.
    mutable AnalyticsClient m_client{{m_folder.path() / "queue.json", ""}};
    KREventsLogger m_logger{m_client};
};

TEST_F(KREventsLoggerTest, NothingIsRecordedBeforeTheStart) {
    m_logger.logPageview("AlarmClockViewController");
    m_logger.logAction("viewAppear", "StatisticsViewController");
    m_logger.logEvent("AlarmClockViewController", "ALARM_STARTED_STOPPED", "start", 1);
    EXPECT_FALSE(m_logger.ganEnabled());
    EXPECT_TRUE(m_client.queuedHits().empty());
    // Not even an empty queue file may appear while the logger is off.
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "queue.json"));

    m_logger.startGAN("tracker-1", 10);
    EXPECT_TRUE(m_logger.ganEnabled());
    EXPECT_EQ(m_logger.ganAccountId(), "tracker-1");
    EXPECT_EQ(m_client.dispatchInterval(), 10);
    EXPECT_TRUE(m_client.queuedHits().empty()); // what came before is not kept for later
}

TEST_F(KREventsLoggerTest, ViewsActionsAndEventsAreRecordedUnderTheTrackingId) {
    m_logger.startGAN("tracker-1", 10);
    m_logger.logPageview("AlarmClockViewController");
    // A view without a name is skipped, so these five calls leave four hits.
    m_logger.logPageview(std::nullopt);
    // An action is recorded as a page view. Its path puts the second argument first:
    // /StatisticsViewController/viewAppear.
    m_logger.logAction("viewAppear", "StatisticsViewController");
    m_logger.logEvent("SoundsViewController", "TRACK_SELECTED", "Birds", -3);
    // An empty label and a value of zero are real values here and must be kept in the hit, not
    // left out.
    m_logger.logEvent("Options", "SKIN", "", 0);
    std::vector<Dictionary> expected = {
        {{"trackingId", "tracker-1"}, {"type", "pageview"}, {"page", "AlarmClockViewController"}},
        {{"trackingId", "tracker-1"}, {"type", "pageview"}, {"page", "/StatisticsViewController/viewAppear"}},
        {{"trackingId", "tracker-1"},
         {"type", "event"},
         {"category", "SoundsViewController"},
         {"action", "TRACK_SELECTED"},
         {"label", "Birds"},
         {"value", -3}},
        {{"trackingId", "tracker-1"},
         {"type", "event"},
         {"category", "Options"},
         {"action", "SKIN"},
         {"label", ""},
         {"value", 0}},
    };
    EXPECT_EQ(recorded(), expected);
}

TEST_F(KREventsLoggerTest, OneTrackerPerTrackingId) {
    auto& first = m_client.trackerWithTrackingId("tracker-1");
    // Compares addresses: asking again for the same id returns the same object, so callers may
    // keep the reference instead of looking it up each time.
    EXPECT_EQ(&m_client.trackerWithTrackingId("tracker-1"), &first);
    EXPECT_NE(&m_client.trackerWithTrackingId("tracker-2"), &first);
    m_logger.startGAN("tracker-1", 10);
    // Starting again replaces both the id and the interval; later hits go to the new tracker
    // alone.
    m_logger.startGAN("tracker-2", 30);
    m_logger.logPageview("Shop");
    EXPECT_EQ(recorded().at(0)["trackingId"], Value("tracker-2"));
    EXPECT_EQ(m_client.dispatchInterval(), 30);
}

} // namespace
