/*
 * Runs a synthetic night's motion samples straight through the engine's processing, in one loop,
 * and writes the resulting activity and level records into a newly made folder. The processing
 * slots and functions are set up first, then the data file, then the slot that saves into it, and
 * only then do samples flow. A run that yields no record counts as failed.
 */
#include "engine/DataFile.h"
#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"
#include "platform/foundation/Clock.h"
#include "tools/night/SyntheticNight.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

// orvelle-demo-night FOLDER: records a made-up eight-hour night, as the engine records the
// smart mode's columns (motion activity and level), into the night folder FOLDER, whose name
// is the night's start in seconds since 1970. Run at build time for the bundle.
int main(int argc, char** argv) {
    using namespace orvelle;
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvelle-demo-night FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = folder.filename().string();
    char* end = nullptr;
    const double unixStart = std::strtod(name.c_str(), &end);
    // The number must take up the whole name. A path that ends in a slash has an empty file name
    // and is refused too.
    if (name.empty() || *end != '\0') {
        std::fprintf(stderr, "orvelle-demo-night: the folder's name must be seconds since 1970\n");
        return 2;
    }
    std::error_code error;
    // Whatever the folder already holds is deleted, so it must not be a night worth keeping.
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "orvelle-demo-night: make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }

    SyntheticNight night({.hours = 8.0, .seed = 2025, .loudNoises = 0});
    EngineContext engine;
    std::lock_guard lock(engine.lock);
    EventRecorder& recorder = engine.recorder;
    configureProcessingSlots(recorder, false);
    initProcFunctions(engine);
    resetAccelerometer(engine, 1, 0.08);
    engine.dataFile = std::make_unique<DataFile>(folder, foundation::Clock::absoluteTime(unixStart));
    // The slot is given a raw pointer, so the data file has to exist by now and stay in place
    // while samples are processed.
    recorder.configProcess(8, DataFile::_processSaveInfo, engine.dataFile.get(),
                           ER_EVENT_ACTIVITY | ER_EVENT_MOTION_LEVEL, 1, 1, 1);
    for (std::int64_t i = 0; i < night.motionSampleCount(); ++i) {
        auto [x, y, z] = night.motionSample(i);
        processData(engine, x, y, z);
        // Writes on the last sample of each full group: at a rate of 10 that would be samples 9,
        // 19, 29 and so on.
        if (i % SyntheticNight::MotionRate == SyntheticNight::MotionRate - 1)
            engine.dataFile->writeSample();
    }
    const std::int32_t records = engine.dataFile->recordCount();
    engine.dataFile->closeAll();
    if (records == 0) {
        std::fprintf(stderr, "orvelle-demo-night: no record was written into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
