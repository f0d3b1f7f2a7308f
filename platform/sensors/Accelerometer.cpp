/*
 * Turns a backend name and its options into an Accelerometer. accelerometerFromEnvironment() only
 * gathers strings and hands them to makeAccelerometer(), which makes the choice and reports
 * unknown names.
 */
#include "platform/sensors/Accelerometer.h"

#include "platform/sensors/IioAccelerometer.h"
#include "platform/sensors/NoAccelerometer.h"
#include "platform/sensors/ReplayAccelerometer.h"

#include <cstdlib>
#include <fmt/format.h>

namespace sensors {
namespace {

// A variable set to an empty string counts as unset, so the fallback applies to both.
std::string environment(const char* name, std::string fallback = {}) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

} // namespace

foundation::Result<std::unique_ptr<Accelerometer>> makeAccelerometer(std::string_view name,
                                                                     const AccelerometerOptions& options) {
    if (name == "iio")
        return std::unique_ptr<Accelerometer>(
            std::make_unique<IioAccelerometer>(options.iioRoot, options.iioDevice));
    if (name == "none")
        return std::unique_ptr<Accelerometer>(std::make_unique<NoAccelerometer>());
    // The recording is opened here, so a bad file fails at creation, whereas "iio" returns a
    // backend even when no device was found.
    if (name == "replay") {
        if (options.replayFile.empty())
            return foundation::Error("accelerometer replay: no motion file given");
        auto replay = ReplayAccelerometer::open(options.replayFile);
        if (!replay)
            return replay.error();
        return std::unique_ptr<Accelerometer>(std::move(*replay));
    }
    return foundation::Error(fmt::format("accelerometer: unknown backend '{}' (iio, replay or none)", name));
}

foundation::Result<std::unique_ptr<Accelerometer>> accelerometerFromEnvironment() {
    AccelerometerOptions options;
    // The struct's own default serves as the fallback, keeping the standard sysfs path in one
    // place.
    options.iioRoot = environment("ORVELLE_IIO_ROOT", options.iioRoot.string());
    options.iioDevice = environment("ORVELLE_IIO_DEVICE");
    options.replayFile = environment("ORVELLE_MOTION_FILE");
    // The temporary string lives until the call returns, long enough for the string_view
    // parameter.
    return makeAccelerometer(environment("ORVELLE_ACCELEROMETER", "iio"), options);
}

} // namespace sensors
