#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"
#include "platform/foundation/Check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvelle {
namespace {

constexpr int NeighbourReach = 9; // neighbours on each side in the activity smoothing

double firstDouble(const ProcessInfo& slot) {
    double value = 0;
    if (slot.buffer.elementSize() >= 8)
        std::memcpy(&value, slot.buffer.data(), sizeof value);
    return value;
}

// The smallest and largest smoothed value of one axis of the n buffered events, in single
// precision: each value is compared with the mean of its 18 neighbours (indices clamped to
// the buffer) and kept when it differs by more than 0.08, else replaced by the mean of the
// 19 values. Neighbour sums are accumulated in index order, i - 9 ... i - 1, i + 1 ... i + 9,
// so that every sum is rounded exactly as a plain loop would round it.
void smoothedRange(const double* events, int n, int axis, ProcessingState& state, double& minimum,
                   double& maximum) {
    std::vector<float>& column = state.smoothingColumn;
    std::vector<float>& sums = state.smoothingSums;
    if (sums.size() != std::size_t(n)) {
        column.assign(std::size_t(n + 2 * NeighbourReach), 0.0f);
        sums.assign(std::size_t(n), 0.0f);
    }
    // column[k] is element k - 9, clamped to 0 ... n - 1.
    float first = float(events[axis]);
    float last = float(events[std::size_t(n - 1) * 3 + std::size_t(axis)]);
    for (int k = 0; k < NeighbourReach; ++k) {
        column[std::size_t(k)] = first;
        column[std::size_t(n + NeighbourReach + k)] = last;
    }
    for (int i = 0; i < n; ++i)
        column[std::size_t(i + NeighbourReach)] = float(events[std::size_t(i) * 3 + std::size_t(axis)]);

    float* __restrict sum = sums.data();
    const float* __restrict padded = column.data();
    // Eight elements at a time, each with its own sum in its own order: the compiler keeps
    // the eight sums in vector registers.
    constexpr int Lanes = 8;
    int start = 0;
    for (; start + Lanes <= n; start += Lanes) {
        float lane[Lanes] = {};
        for (int offset = -NeighbourReach; offset <= NeighbourReach; ++offset) {
            if (offset == 0)
                continue;
            const float* neighbour = padded + NeighbourReach + offset + start;
            for (int k = 0; k < Lanes; ++k)
                lane[k] += neighbour[k];
        }
        for (int k = 0; k < Lanes; ++k)
            sum[start + k] = lane[k];
    }
    for (; start < n; ++start) {
        float s = 0;
        for (int offset = -NeighbourReach; offset <= NeighbourReach; ++offset)
            if (offset != 0)
                s += padded[NeighbourReach + offset + start];
        sum[start] = s;
    }

    float low = 0, high = 0;
    for (int i = 0; i < n; ++i) {
        float s = sum[i];
        float a = padded[i + NeighbourReach];
        float smoothed = std::fabs(s / 18.0f - a) > 0.08f ? a : (s + a) / 19.0f;
        if (i == 0 || smoothed < low)
            low = smoothed;
        if (i == 0 || smoothed > high)
            high = smoothed;
    }
    minimum = low;
    maximum = high;
}

} // namespace

void resetAccelerometer(EngineContext& engine, std::int32_t averagingLength, double noMotionThreshold) {
    ProcessingState& state = engine.processing;
    std::int32_t length = std::max(averagingLength, std::int32_t(1));
    for (int axis = 0; axis < 3; ++axis) {
        state.accSumm[std::size_t(axis)] = 0;
        state.sampleRings[std::size_t(axis)].alloc(8, length);
        state.sampleRings[std::size_t(axis)].reset();
    }
    state.THRESHOLD_2_NO_MOTION = noMotionThreshold;
}

void processData(EngineContext& engine, double x, double y, double z) {
    ProcessingState& state = engine.processing;
    ORVELLE_CHECK(state.sampleRings[0].capacity() > 0, "Call resetAccelerometer before processData.");
    const double sample[3] = {x, y, z};
    double averaged[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
        RingBuffer& ring = state.sampleRings[axis];
        state.accSumm[axis] -= ring.elementsAs<double>()[ring.position()];
        state.accSumm[axis] += sample[axis];
        ring.write(&sample[axis], 1);
        averaged[axis] = state.accSumm[axis] * (1.0 / double(ring.capacity()));
    }
    engine.recorder.addEvent(ER_EVENT_ACCELERATION, averaged, sizeof averaged);
}

void procAclL1(EventRecorder& recorder, ProcessInfo& slot, std::int32_t) {
    ProcessingState& state = EngineContext::of(recorder).processing;
    int n = slot.buffer.capacity();
    if (n <= 0 || slot.buffer.elementSize() != 24)
        return;
    const double* events = slot.buffer.elementsAs<double>();
    double minX, maxX, minY, maxY, minZ, maxZ;
    smoothedRange(events, n, 0, state, minX, maxX);
    smoothedRange(events, n, 1, state, minY, maxY);
    smoothedRange(events, n, 2, state, minZ, maxZ);
    double activity = (maxY - minY) + (maxX - minX) + (maxZ - minZ);
    recorder.addEvent(ER_EVENT_ACTIVITY, &activity, sizeof activity);
}

void procAclL2(EventRecorder& recorder, ProcessInfo& slot, std::int32_t) {
    ProcessingState& state = EngineContext::of(recorder).processing;
    // The count stops growing once it has passed the four silent calls.
    if (state.levelCounter < 5)
        ++state.levelCounter;
    if (state.levelCounter < 5)
        return;
    double activity = firstDouble(slot);
    double level = activity < state.THRESHOLD_2_NO_MOTION ? 0.0 : activity < 1.0 ? 1.0 : 2.0;
    recorder.addEvent(ER_EVENT_MOTION_LEVEL, &level, sizeof level);
}

void procAclL3(EventRecorder& recorder, ProcessInfo& slot, std::int32_t) {
    EngineContext& engine = EngineContext::of(recorder);
    const double* levels = slot.buffer.elementsAs<double>();
    double largest = 0.0;
    if (slot.buffer.elementSize() == 8)
        for (int i = 0; i < slot.buffer.capacity(); ++i)
            largest = std::max(largest, levels[i]);
    engine.sleepPhase.store(std::int32_t(largest));
    double recent = largest != 0.0 ? 1.0 : 0.0;
    recorder.addEvent(ER_EVENT_RECENT_MOTION, &recent, sizeof recent);
}

void procAclL4(EventRecorder&, ProcessInfo&, std::int32_t) {}

} // namespace orvelle
