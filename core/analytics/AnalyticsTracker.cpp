/*
 * Turns each page view or event into a dictionary tagged with the tracker's id and hands it to the
 * client's private record, open to it by friendship; the tracker itself keeps no hits.
 */
#include "core/analytics/AnalyticsTracker.h"

#include "core/analytics/AnalyticsClient.h"

namespace orvelle {

void AnalyticsTracker::sendView(std::string_view name) {
    m_client.record({{"trackingId", m_trackingId}, {"type", "pageview"}, {"page", name}});
}

void AnalyticsTracker::sendEvent(std::string_view category, std::string_view action, std::string_view label,
                                 std::int64_t value) {
    m_client.record({{"trackingId", m_trackingId},
                     {"type", "event"},
                     {"category", category},
                     {"action", action},
                     {"label", label},
                     {"value", value}});
}

} // namespace orvelle
