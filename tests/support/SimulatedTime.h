#pragma once

#include "platform/foundation/SimulatedClock.h"

#include <memory>

namespace testing_support {

// Installs a fresh simulated clock as the process-wide clock for one test, starting at the
// given absolute time, and restores the system clock afterwards.
class SimulatedTime {
public:
    explicit SimulatedTime(double startAbsoluteTime = 0);
    ~SimulatedTime();
    SimulatedTime(const SimulatedTime&) = delete;
    SimulatedTime& operator=(const SimulatedTime&) = delete;

    foundation::SimulatedClock& clock() { return *m_clock; }
    std::shared_ptr<foundation::SimulatedClock> shared() const { return m_clock; }

private:
    std::shared_ptr<foundation::SimulatedClock> m_clock;
};

} // namespace testing_support
