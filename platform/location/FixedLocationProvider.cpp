/*
 * Answers start at once, calling the handler with the configured place before start returns.
 */
#include "platform/location/FixedLocationProvider.h"

#include "platform/foundation/Clock.h"

namespace location {

void FixedLocationProvider::start(double /*desiredAccuracy*/, Handler handler) {
    Location fix = m_place;
    fix.timestamp = foundation::Date{foundation::Clock::shared().now()};
    handler(fix);
}

} // namespace location
