/*
 * Changes TZ first and resets the detected zone second, on the way in and out, so that detection
 * reads the new value.
 */
#include "tests/support/ScopedTimeZone.h"

#include "platform/foundation/TimeZone.h"

namespace testing_support {

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
    m_environment.set("TZ", zone);
    foundation::TimeZone::resetSystemTimeZone();
}

ScopedTimeZone::~ScopedTimeZone() {
    // Restored by hand, because m_environment's own destructor would run only after the reset.
    m_environment.restore();
    foundation::TimeZone::resetSystemTimeZone();
}

} // namespace testing_support
