#pragma once

#include <cstdint>

namespace orvelle {

// The event kinds of the engine's pipeline, one bit each.
constexpr std::int32_t ER_EVENT_CAMERA_CHANGE = 1;  // one double: brightness change between two frames
constexpr std::int32_t ER_EVENT_NOISE_LEVEL = 2;    // one double: noise level of the microphone
constexpr std::int32_t ER_EVENT_ACTIVITY = 4;       // one double: motion activity
constexpr std::int32_t ER_EVENT_MOTION_LEVEL = 8;   // one double: 0.0, 1.0 or 2.0
constexpr std::int32_t ER_EVENT_RECENT_MOTION = 16; // one double: 1.0 when recent levels were not all 0
constexpr std::int32_t ER_EVENT_ACCELERATION = 32;  // three doubles: averaged acceleration x, y, z in g
constexpr std::int32_t ER_EVENT_AUDIO = 64;         // one signed 16-bit microphone sample
constexpr std::int32_t ER_EVENT_CAMERA_FRAME = 128; // one camera frame

constexpr int EREventCount = 8;

// One event kind: its bit and the bytes one event of it takes.
struct EventInfo {
    std::int32_t mask = 0;
    std::int32_t size = 0;
};

// The process-wide table of event kinds, in bit order. It is mutable: the camera frame's
// size becomes the real frame size when the first frame arrives. Touched only under the
// engine's lock.
extern EventInfo EREvents[EREventCount];

// The row of exactly one event bit, or nullptr for 0, a combination of bits or any other value.
EventInfo* getEventInfoForMask(std::int32_t mask);

// Sets the bytes per event of one kind; mask must be a single bit 1 ... 128.
void configEvent(std::int32_t mask, std::int32_t size);

} // namespace orvelle
