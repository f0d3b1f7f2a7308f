#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orvelle {

class AnalyticsClient;
class AnalyticsTracker;

// The one place through which the program reports usage: page views when screens appear,
// events when the user does something. Nothing is recorded before startGAN; what is logged
// before is dropped. Safe from any thread.
class KREventsLogger {
public:
    // The program's logger, on AnalyticsClient::shared(); made on first use.
    static KREventsLogger& logger();

    // A logger recording through client (which must outlive it).
    explicit KREventsLogger(AnalyticsClient& client);
    KREventsLogger(const KREventsLogger&) = delete;
    KREventsLogger& operator=(const KREventsLogger&) = delete;

    // Starts recording under the tracking id, sending every dispatchPeriod seconds.
    void startGAN(std::string_view trackingId, double dispatchPeriod);

    // A view of the page; none (nullopt) records nothing.
    void logPageview(std::optional<std::string_view> pageName);
    // A view named "/<source>/<action>".
    void logAction(std::string_view action, std::string_view source);
    // An event with its category, action, label and value.
    void logEvent(std::string_view category, std::string_view action, std::string_view label,
                  std::int64_t value);

    bool ganEnabled() const;
    std::string ganAccountId() const;

private:
    // The tracker once started, else nullptr.
    AnalyticsTracker* tracker() const;

    AnalyticsClient& m_client;
    mutable std::mutex m_mutex;
    bool m_ganEnabled = false;             // guarded by m_mutex
    std::string m_ganAccountId;            // guarded by m_mutex
    AnalyticsTracker* m_tracker = nullptr; // guarded by m_mutex; owned by the client
};

} // namespace orvelle
