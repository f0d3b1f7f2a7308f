#pragma once

#include "engine/EventRecorder.h"

#include <cstdint>

namespace orvelle {

class EngineContext;

// The processing functions bound to the pipeline's slots, and the two entries that feed it.
// All of them run under the engine's lock; the recorder passed to a slot's function must
// belong to an EngineContext.

// Accelerometer front end, for one sample (x, y, z in g): keeps moving sums over the last L
// samples and emits their averages as one acceleration event. Caller holds the engine's lock.
void processData(EngineContext& engine, double x, double y, double z);
// Starts the front end afresh: rings of L samples (below 1: 1), zero sums, and the activity
// below which the sleeper is taken as still. Caller holds the engine's lock.
void resetAccelerometer(EngineContext& engine, std::int32_t averagingLength, double noMotionThreshold);

// Slot 0: motion activity over the buffered acceleration events (single-precision smoothing).
void procAclL1(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);
// Slot 1: motion level 0, 1 or 2 of each activity value, from the fifth on.
void procAclL2(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);
// Slot 2: the sleep phase (largest of the six buffered levels) and the recent-motion event.
void procAclL3(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);
// Slot 3: listens to recent motion and does nothing.
void procAclL4(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);
// Slot 4: brightness change between two camera frames of 4-byte BGRA pixels.
void procCamL1(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);
// Slot 5: the noise level of each 0.2-second window, emitted every sixth window, and the
// noise gate that opens and ends clips.
void procAudL1(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);
// Slot 6: writes noise clips into the slot's DataFile (its user data): the buffered second
// before the noise as pre-roll, then one hop at a time until the tail after the noise ends.
void procSaveAudioData(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);
// Slot 7: posts "EventRecorder" with "Mask" (the event bit) and "Data" (the event's bytes) on
// the calling thread.
void processSystemCallback(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);

// The microphone's callback: userData is the engine's EventRecorder. Marks audio as seen and
// offers the block as audio events, taking the engine's lock.
void audioDataFromRecorder(const std::int16_t* samples, std::int32_t frames, void* userData);

// Binds slots 0 ... 5 to the motion, camera and noise functions with the windows of a night
// being recorded, or of calibration (activity every 50 samples once 100 are in).
void configureProcessingSlots(EventRecorder& recorder, bool calibrating);

// Clears the clip state, the level count and the sleep phase at each start of the sensors.
// Caller holds the engine's lock.
void initProcFunctions(EngineContext& engine);

} // namespace orvelle
