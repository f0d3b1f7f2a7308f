#pragma once

#include "platform/foundation/Result.h"
#include "platform/sensors/AccelerometerData.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sensors {

// A source of accelerometer readings: a device, a recorded file, or nothing. Backends are
// chosen by name ("iio", "replay", "none") and driven by MotionManager on its own thread:
// begin(), then deliverDue() each time the Clock reaches the time it last returned, then
// end(). A backend is used by one thread at a time.
class Accelerometer {
public:
    // Receives one update; data is nullptr for an update that carries no reading.
    using Emit = std::function<void(const AccelerometerData* data)>;

    virtual ~Accelerometer() = default;

    virtual std::string_view name() const = 0;
    // Whether there is anything to read; an unavailable backend delivers nothing.
    virtual bool isAvailable() const = 0;
    // Starts a run of updates at monotonic time `start`; a device is read every `interval`
    // seconds, a recording delivers each reading at its own time.
    virtual foundation::Result<void> begin(double start, double interval) = 0;
    // Delivers every update due at or before monotonic time `now`, in order. Returns the
    // monotonic time the next one is due, or nullopt when no more will come.
    virtual std::optional<double> deliverDue(double now, const Emit& emit) = 0;
    virtual void end() = 0;
};

// Where the backends look for their input.
struct AccelerometerOptions {
    std::filesystem::path iioRoot = "/sys/bus/iio/devices"; // the sysfs folder of IIO devices
    std::string iioDevice;                                  // a device's name or folder; empty: the first
    std::filesystem::path replayFile;                       // "t,x,y,z" lines, for "replay"
};

// The backend of that name: "iio", "replay" or "none". A replay file that cannot be read is
// an error; a missing device is not (the backend then reports itself unavailable).
foundation::Result<std::unique_ptr<Accelerometer>> makeAccelerometer(std::string_view name,
                                                                     const AccelerometerOptions& options);

// The backend the environment names: $ORVELLE_ACCELEROMETER (default "iio"), with
// $ORVELLE_IIO_ROOT, $ORVELLE_IIO_DEVICE and $ORVELLE_MOTION_FILE as its options.
foundation::Result<std::unique_ptr<Accelerometer>> accelerometerFromEnvironment();

} // namespace sensors
