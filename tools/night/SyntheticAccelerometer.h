#pragma once

#include "platform/sensors/Accelerometer.h"

#include <memory>

namespace orvelle {

class SyntheticNight;

// The made-up night's accelerometer: its samples, 100 a second from the start, each at its
// own time.
class SyntheticAccelerometer : public sensors::Accelerometer {
public:
    explicit SyntheticAccelerometer(std::shared_ptr<const SyntheticNight> night)
        : m_night(std::move(night)) {}

    std::string_view name() const override { return "synthetic"; }
    bool isAvailable() const override { return true; }
    foundation::Result<void> begin(double start, double interval) override;
    std::optional<double> deliverDue(double now, const Emit& emit) override;
    void end() override {}

    // The time of the last sample, in seconds from the start.
    double duration() const;

private:
    double sampleTime(std::int64_t index) const;

    std::shared_ptr<const SyntheticNight> m_night;
    double m_start = 0;
    std::int64_t m_next = 0;
};

} // namespace orvelle
