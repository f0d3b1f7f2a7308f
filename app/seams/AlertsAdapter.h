#pragma once

#include "app/seams/KRAlerts.h"

#include <functional>
#include <memory>

namespace social {
class KRAlerts;
} // namespace social

namespace orvelle {

// The program's rate alert and alert chain: social::KRAlerts, whose chain asks the advert
// service for its alert through checkAlerts. Main thread.
class AlertsAdapter : public KRAlerts {
public:
    explicit AlertsAdapter(std::function<void()> checkAlerts);
    ~AlertsAdapter() override;

    void showRateAlertIfNeeded() override;
    void chain() override;

private:
    std::shared_ptr<social::KRAlerts> m_alerts;
};

} // namespace orvelle
