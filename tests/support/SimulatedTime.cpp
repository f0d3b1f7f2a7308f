/*
 * Shares one clock object between the test and Clock, so time moved through clock() is seen
 * process-wide.
 */
#include "tests/support/SimulatedTime.h"

namespace testing_support {

SimulatedTime::SimulatedTime(double startAbsoluteTime)
    : m_clock(std::make_shared<foundation::SimulatedClock>(startAbsoluteTime)) {
    foundation::Clock::setShared(m_clock);
}

SimulatedTime::~SimulatedTime() {
    foundation::Clock::setShared(nullptr);
}

} // namespace testing_support
