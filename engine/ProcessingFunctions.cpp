/*
 * Binds the sensor slots, clears the state they keep between starts, and measures the brightness
 * change between camera frames.
 */
#include "engine/ProcessingFunctions.h"
#include "engine/EngineContext.h"

#include <cmath>
#include <cstdint>

namespace orvelle {

void configureProcessingSlots(EventRecorder& recorder, bool calibrating) {
    // From an empty buffer at 100 samples a second, a night's first activity comes after 1024
    // samples, the first level with the fifth activity (1424) and the first sleep phase with the
    // sixth level (1924), about 19 seconds in.
    recorder.configProcess(0, procAclL1, nullptr, ER_EVENT_ACCELERATION, 100, calibrating ? 100 : 1024,
                           calibrating ? 50 : 100);
    recorder.configProcess(1, procAclL2, nullptr, ER_EVENT_ACTIVITY, 1, 1, 1);
    recorder.configProcess(2, procAclL3, nullptr, ER_EVENT_MOTION_LEVEL, 1, 6, 1);
    recorder.configProcess(3, procAclL4, nullptr, ER_EVENT_RECENT_MOTION, 1, 1, 1);
    recorder.configProcess(4, procCamL1, nullptr, ER_EVENT_CAMERA_FRAME, 1, 1, 1);
    recorder.configProcess(5, procAudL1, nullptr, ER_EVENT_AUDIO, 22050, 4410, 4410);
}

void initProcFunctions(EngineContext& engine) {
    ProcessingState& state = engine.processing;
    state.clipTailCounter = 0;
    state.levelCounter = 0;
    // A clip cut off by a stop must not stay marked open, or procSaveAudioData would go on adding
    // samples without creating a new file.
    state.audioData_haveNoize = false;
    state.audioData_stopRecord = false;
    state.audioData_firstFrame = false;
    engine.sleepPhase.store(0);
}

void procCamL1(EventRecorder& recorder, ProcessInfo& slot, std::int32_t) {
    EngineContext* engine = recorder.context();
    std::int32_t size = slot.buffer.elementSize();
    // The whole frame is one element; below 4 bytes it holds no pixel and the average would divide
    // by zero.
    if (!engine || size < 4)
        return;
    const std::uint8_t* pixel = slot.buffer.data();
    std::int32_t pixels = size / 4;
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < pixels; ++i, pixel += 4)
        sum += (pixel[0] + pixel[1] + pixel[2]) / 3;
    double average = double(sum) / pixels;
    double change = std::fabs(engine->processing.oldAvg - average);
    engine->processing.oldAvg = average;
    recorder.addEvent(ER_EVENT_CAMERA_CHANGE, &change, sizeof change);
}

} // namespace orvelle
