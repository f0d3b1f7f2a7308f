#pragma once

namespace sensors {

// One accelerometer reading: the acceleration along the device's x, y and z axes in g
// (1 g = 9.80665 m/s²), and the monotonic time of the Clock at which it was taken.
struct AccelerometerData {
    double timestamp = 0;
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const AccelerometerData&) const = default;
};

} // namespace sensors
