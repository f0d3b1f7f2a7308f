#include "tools/night/SyntheticNight.h"
#include "engine/DataFile.h"
#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"
#include "tests/engine/EventCapture.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

using namespace orvelle;

// Eight hours of a sleeper lying still with bursts of movement, through the front end and
// the pipeline as while recording, into a night log, and fitted.
TEST(SyntheticNight, MotionBecomesActivityLevelsPhasesAndCycles) {
    testing_support::ScopedTimeZone zone("UTC");
    testing_support::TemporaryDirectory folder;
    SyntheticNight night({.hours = 8.0, .seed = 11, .loudNoises = 0});
    ASSERT_GE(night.movements().size(), 4u);

    EngineContext engine;
    engine_testing::EventCapture capture;
    std::vector<int> phases; // sleep phase at each second
    {
        std::lock_guard lock(engine.lock);
        EventRecorder& recorder = engine.recorder;
        configureProcessingSlots(recorder, false);
        engine_testing::bindCapture(recorder, 7, ER_EVENT_ACTIVITY | ER_EVENT_MOTION_LEVEL, capture);
        initProcFunctions(engine);
        resetAccelerometer(engine, 1, 0.08);
        engine.dataFile = std::make_unique<DataFile>(folder.path(), 700000000.0);
        recorder.configProcess(8, DataFile::_processSaveInfo, engine.dataFile.get(), 0x0C, 1, 1, 1);
    }
    for (std::int64_t i = 0; i < night.motionSampleCount(); ++i) {
        std::lock_guard lock(engine.lock);
        auto [x, y, z] = night.motionSample(i);
        processData(engine, x, y, z);
        if (i % SyntheticNight::MotionRate == SyntheticNight::MotionRate - 1) {
            engine.dataFile->writeSample();
            phases.push_back(engine.sleepPhase.load());
        }
    }
    engine.dataFile->closeAll();

    auto moving = [&](double second, double margin) {
        return std::any_of(night.movements().begin(), night.movements().end(), [&](const auto& burst) {
            return second >= burst.start - margin && second < burst.start + burst.length + margin;
        });
    };
    // Activity: one value a second once the first 1024 samples are in; still between bursts.
    std::vector<double> activity = capture.values(ER_EVENT_ACTIVITY);
    ASSERT_EQ(activity.size(), std::size_t((night.motionSampleCount() - 1024) / 100 + 1));
    int stillSeconds = 0, movingSeconds = 0;
    for (std::size_t i = 0; i < activity.size(); ++i) {
        double second = double(i) + 10.24;
        if (!moving(second, 12)) {
            EXPECT_LT(activity[i], 0.08) << second;
            ++stillSeconds;
        } else if (moving(second, -30) && activity[i] > 1.0) {
            ++movingSeconds;
        }
    }
    EXPECT_GT(stillSeconds, 7 * 3600);
    EXPECT_GT(movingSeconds, 600);

    // Levels from the fifth activity value on, both none and large; phases follow.
    std::vector<double> levels = capture.values(ER_EVENT_MOTION_LEVEL);
    EXPECT_EQ(levels.size(), activity.size() - 4);
    EXPECT_GT(std::count(levels.begin(), levels.end(), 0.0), 7 * 3600);
    EXPECT_GT(std::count(levels.begin(), levels.end(), 2.0), 600);
    for (std::size_t second = 0; second < phases.size(); ++second)
        if (!moving(double(second), 20)) {
            ASSERT_EQ(phases[second], 0) << second;
        }
    EXPECT_GT(std::count(phases.begin(), phases.end(), 2), 600);

    // The log has a record for every second after the first activity value, and every
    // boundary between cycles earns its score from a burst of movement in its window.
    DataFile reader(folder.path(), 0);
    EXPECT_EQ(reader.readEventData(ER_EVENT_ACTIVITY), activity);
    const SleepStats& stats = reader.getStats();
    EXPECT_EQ(stats.lengthSeconds, int(activity.size()));
    EXPECT_GE(stats.cycles, 3);
    std::string fitted;
    for (int i = 0; i < stats.cycles; ++i)
        fitted += std::to_string(stats.cycleMinutes[std::size_t(i)]) + " ";
    int boundary = 0;
    for (int i = 0; i < stats.cycles; ++i) {
        int length = stats.cycleMinutes[std::size_t(i)];
        boundary += length;
        EXPECT_TRUE(moving(boundary * 60.0, length / 4 * 60.0))
            << "boundary at minute " << boundary << " of cycles " << fitted;
    }
}
