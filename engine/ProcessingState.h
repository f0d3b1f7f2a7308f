#pragma once

#include "engine/RingBuffer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orvelle {

// What the motion and noise processing functions keep between calls: the accelerometer
// front end's moving averages, the motion level count and the noise-clip state machine.
// Touched only under the engine's lock.
struct ProcessingState {
    std::array<double, 3> accSumm{};       // sums of the last L samples of x, y, z
    std::array<RingBuffer, 3> sampleRings; // the last L raw samples of x, y, z
    double THRESHOLD_2_NO_MOTION = 0;      // activity below it is no motion
    std::vector<float> smoothingColumn;    // scratch of procAclL1: one axis, padded by 9 each side
    std::vector<float> smoothingSums;      // scratch of procAclL1: neighbour sums of one axis
    std::int32_t levelCounter = 0;         // activity events procAclL2 has received since the start
    std::int32_t noiseSampleCounter = 0;   // samples measured since the last noise-level event
    bool audioData_haveNoize = false;      // a noise clip is being recorded
    bool audioData_stopRecord = false;     // the noise fell below the gate: the clip is in its tail
    bool audioData_firstFrame = false;     // the clip is to be opened at the next run
    std::int32_t clipTailCounter = 0;      // samples of tail left before the clip closes
    double oldAvg = 0;                     // mean brightness of the previous camera frame
};

} // namespace orvelle
