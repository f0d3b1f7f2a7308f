/*
 * Records a made-up night into the environment's program home and prints it, placed so that it
 * ends half an hour after the user's wake time. The wake time is read from the settings store, the
 * start is counted back from it, and one synthetic night then feeds both the accelerometer and the
 * microphone handed to recordNight.
 */
#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "engine/AlarmMoment.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "tools/night/NightCommand.h"
#include "tools/night/NightRecording.h"
#include "tools/night/RecordProgress.h"
#include "tools/night/ReplayMicrophone.h"
#include "tools/night/SyntheticAccelerometer.h"
#include "tools/night/SyntheticNight.h"

#include <algorithm>
#include <cmath>

namespace orvelle {
namespace {

constexpr double NightHours = 8;
// The night ends this long after the wake time, so that every mode has its moment to ring.
constexpr double AfterWakeTime = 30 * 60;

} // namespace

int runDemoCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    if (!arguments.empty()) {
        err << "usage: orvelle-night demo\n";
        return 2;
    }
    // The user's own wake time: the night is the last one that ended half an hour after it.
    std::int64_t wakeUpTime = 0;
    {
        // The store lives only inside this block, because recordNight opens a settings store of
        // its own.
        DefaultSettings defaults;
        DataSource store(&defaults);
        wakeUpTime = store.settingsData().integerForKey("WakeUpTime");
    }
    double now = std::floor(foundation::Clock::shared().now());
    double lastWake = alarmMoment(now - 24 * 3600 - AfterWakeTime, wakeUpTime,
                                  foundation::Calendar(foundation::TimeZone::local()));
    // With a wake time of 07:00 the night ends at 07:30 and, being eight hours long, starts at
    // 23:30 the evening before.
    double start = std::floor(lastWake + AfterWakeTime - NightHours * 3600);

    auto night = std::make_shared<const SyntheticNight>(
        SyntheticNight::Options{.hours = NightHours, .seed = 2025, .loudNoises = 5});
    auto accelerometer = std::make_unique<SyntheticAccelerometer>(night);
    NightRecordingOptions options;
    options.start = start;
    // The duration is read before the next line moves the accelerometer away.
    options.motionEnd = accelerometer->duration();
    options.accelerometer = std::move(accelerometer);
    // Both lambdas hold a share of the night, so its samples live as long as the microphone reads
    // them. Blocks past its end are filled with silence.
    options.microphone = [night](std::shared_ptr<foundation::RunLoop> loop) {
        return std::unique_ptr<media::Microphone>(ReplayMicrophone::ofBlocks(
            [night](std::int64_t index, std::int16_t* block) {
                if (index < night->audioBlockCount())
                    std::copy_n(night->audioBlock(index), ReplayMicrophone::BlockFrames, block);
                else
                    std::fill_n(block, ReplayMicrophone::BlockFrames, std::int16_t(0));
            },
            std::move(loop)));
    };
    options.progress = recordProgress(err);

    auto result = recordNight(std::move(options));
    if (!result) {
        err << "orvelle-night demo: " << result.error().message() << "\n";
        return 1;
    }
    return printNightRecording(*result, out, err);
}

} // namespace orvelle
