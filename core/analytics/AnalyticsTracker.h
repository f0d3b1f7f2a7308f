#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvelle {

class AnalyticsClient;

// Records page views and events under one tracking identifier into its client's queue.
// Obtained from AnalyticsClient::trackerWithTrackingId and owned by the client. Safe from
// any thread.
class AnalyticsTracker {
public:
    AnalyticsTracker(AnalyticsClient& client, std::string trackingId)
        : m_client(client), m_trackingId(std::move(trackingId)) {}
    AnalyticsTracker(const AnalyticsTracker&) = delete;
    AnalyticsTracker& operator=(const AnalyticsTracker&) = delete;

    const std::string& trackingId() const { return m_trackingId; }

    // A view of the page with this name.
    void sendView(std::string_view name);
    // An event: what the user did (action) with what (category, label), and a number.
    void sendEvent(std::string_view category, std::string_view action, std::string_view label,
                   std::int64_t value);

private:
    AnalyticsClient& m_client;
    const std::string m_trackingId;
};

} // namespace orvelle
