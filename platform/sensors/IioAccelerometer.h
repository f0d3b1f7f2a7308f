#pragma once

#include "platform/sensors/Accelerometer.h"

#include <array>
#include <filesystem>
#include <string>

namespace sensors {

// A Linux IIO accelerometer read through sysfs: the device's in_accel_{x,y,z}_raw
// attributes, polled once per interval, with its scale and offset (shared or per axis)
// giving m/s², converted to g. The device folder is found under a root that tests point
// at a folder of fake attribute files.
class IioAccelerometer : public Accelerometer {
public:
    // Looks under root for the device whose name attribute or folder name is `device`, or,
    // when `device` is empty, for the first folder (in name order) with the three channels.
    explicit IioAccelerometer(std::filesystem::path root = "/sys/bus/iio/devices", std::string device = {});
    ~IioAccelerometer() override;
    IioAccelerometer(const IioAccelerometer&) = delete;
    IioAccelerometer& operator=(const IioAccelerometer&) = delete;

    std::string_view name() const override { return "iio"; }
    bool isAvailable() const override { return !m_devicePath.empty(); }
    foundation::Result<void> begin(double start, double interval) override;
    std::optional<double> deliverDue(double now, const Emit& emit) override;
    void end() override;

    // The device folder found, or empty.
    const std::filesystem::path& devicePath() const { return m_devicePath; }
    // The device's name attribute ("accel_3d"), or empty.
    const std::string& deviceName() const { return m_deviceName; }

private:
    struct Axis {
        int rawFile = -1;
        double scale = 1;
        double offset = 0;
    };

    bool readAxes(AccelerometerData& data);

    std::filesystem::path m_devicePath;
    std::string m_deviceName;
    std::array<Axis, 3> m_axes;
    double m_interval = 0.01;
    double m_next = 0;
    bool m_running = false;
    bool m_readFailureLogged = false;
};

} // namespace sensors
