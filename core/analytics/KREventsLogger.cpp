/*
 * Forwards usage reports to one client's tracker once startGAN has chosen it. The log calls fetch
 * the pointer through tracker(), which copies it under the mutex, and record after that mutex is
 * released, so it is not held during the client's work. Before the start they get nullptr and drop
 * the report.
 */
#include "core/analytics/KREventsLogger.h"

#include "core/analytics/AnalyticsClient.h"

#include <fmt/format.h>

namespace orvelle {

KREventsLogger& KREventsLogger::logger() {
    static KREventsLogger logger(AnalyticsClient::shared());
    return logger;
}

KREventsLogger::KREventsLogger(AnalyticsClient& client) : m_client(client) {}

void KREventsLogger::startGAN(std::string_view trackingId, double dispatchPeriod) {
    AnalyticsTracker& tracker = m_client.trackerWithTrackingId(trackingId);
    m_client.setDispatchInterval(dispatchPeriod);
    // Flag, id and tracker change under one lock, so tracker() cannot see the flag set without its
    // pointer. A later call redirects reports to the new id's tracker.
    std::lock_guard lock(m_mutex);
    m_ganEnabled = true;
    m_ganAccountId = std::string(trackingId);
    m_tracker = &tracker;
}

void KREventsLogger::logPageview(std::optional<std::string_view> pageName) {
    if (AnalyticsTracker* started = tracker(); started && pageName)
        started->sendView(*pageName);
}

void KREventsLogger::logAction(std::string_view action, std::string_view source) {
    // The source comes first in the name although it is the second argument: action "open" from
    // "menu" becomes "/menu/open".
    if (AnalyticsTracker* started = tracker())
        started->sendView(fmt::format("/{}/{}", source, action));
}

void KREventsLogger::logEvent(std::string_view category, std::string_view action, std::string_view label,
                              std::int64_t value) {
    if (AnalyticsTracker* started = tracker())
        started->sendEvent(category, action, label, value);
}

bool KREventsLogger::ganEnabled() const {
    std::lock_guard lock(m_mutex);
    return m_ganEnabled;
}

std::string KREventsLogger::ganAccountId() const {
    std::lock_guard lock(m_mutex);
    return m_ganAccountId;
}

AnalyticsTracker* KREventsLogger::tracker() const {
    std::lock_guard lock(m_mutex);
    return m_ganEnabled ? m_tracker : nullptr;
}

} // namespace orvelle
