/*
 * Plays a synthetic night's motion samples against the caller's clock. begin sets the start time
 * and rewinds; each deliverDue then emits what has fallen due and returns the time of the next
 * sample, or nothing once the night is over.
 */
#include "tools/night/SyntheticAccelerometer.h"

#include "tools/night/SyntheticNight.h"

namespace orvelle {

// The requested interval is ignored: the spacing comes from MotionRate.
foundation::Result<void> SyntheticAccelerometer::begin(double start, double) {
    m_start = start;
    m_next = 0;
    return {};
}

double SyntheticAccelerometer::sampleTime(std::int64_t index) const {
    return double(index) / SyntheticNight::MotionRate;
}

double SyntheticAccelerometer::duration() const {
    return sampleTime(m_night->motionSampleCount() - 1);
}

std::optional<double> SyntheticAccelerometer::deliverDue(double now, const Emit& emit) {
    std::int64_t count = m_night->motionSampleCount();
    // A late call catches up: 35 ms after the start, a first call emits samples 0 to 3 and returns
    // the start plus 0.04.
    for (; m_next < count && m_start + sampleTime(m_next) <= now; ++m_next) {
        auto [x, y, z] = m_night->motionSample(m_next);
        sensors::AccelerometerData data{m_start + sampleTime(m_next), x, y, z};
        emit(&data);
    }
    if (m_next >= count)
        return std::nullopt;
    return m_start + sampleTime(m_next);
}

} // namespace orvelle
