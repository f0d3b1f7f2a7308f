#pragma once

#include "platform/sensors/Accelerometer.h"

namespace sensors {

// The device has no accelerometer: nothing is available and nothing is delivered.
class NoAccelerometer : public Accelerometer {
public:
    std::string_view name() const override { return "none"; }
    bool isAvailable() const override { return false; }
    foundation::Result<void> begin(double, double) override { return {}; }
    std::optional<double> deliverDue(double, const Emit&) override { return std::nullopt; }
    void end() override {}
};

} // namespace sensors
