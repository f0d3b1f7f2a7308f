#pragma once

namespace orvelle {

// The rate alert and the service's alert chain; a new object serves each use. Main thread.
class KRAlerts {
public:
    virtual ~KRAlerts() = default;
    virtual void showRateAlertIfNeeded() = 0;
    // A new version clears the rated flag, then the service is asked for an alert.
    virtual void chain() = 0;
};

} // namespace orvelle
