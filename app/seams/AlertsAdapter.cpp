/*
 * Forwards the rate alert and the alert chain to one social::KRAlerts, made with the caller's
 * checkAlerts and held by the adapter.
 */
#include "app/seams/AlertsAdapter.h"

#include "social/alerts/KRAlerts.h"

namespace orvelle {

AlertsAdapter::AlertsAdapter(std::function<void()> checkAlerts)
    : m_alerts(social::KRAlerts::alerts(std::move(checkAlerts))) {}

AlertsAdapter::~AlertsAdapter() = default;

void AlertsAdapter::showRateAlertIfNeeded() {
    m_alerts->showRateAlertIfNeeded();
}

void AlertsAdapter::chain() {
    m_alerts->chain();
}

} // namespace orvelle
