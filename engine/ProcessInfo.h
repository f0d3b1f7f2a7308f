#pragma once

#include "engine/EREvents.h"
#include "engine/RingBuffer.h"

#include <cstdint>

namespace orvelle {

class EventRecorder;
struct ProcessInfo;

// A processing function of the pipeline: called with the recorder, the slot it is bound to
// and the event bit that made it run. It may emit new events through recorder.addEvent.
using ProcessFunction = void (*)(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);

// One slot of the pipeline: the kinds it listens to, the data it collected and the function
// that runs once enough of it has arrived.
struct ProcessInfo {
    RingBuffer buffer;                 // the collected data
    std::int32_t eventMask = 0;        // event bits the slot listens to
    EventInfo* eventInfo = nullptr;    // the kind of a single-bit slot; nullptr for 0 or several bits
    ProcessFunction process = nullptr; // nullptr: the slot is off
    void* userData = nullptr;          // handed to the function (the night's DataFile for the saving slots)
    std::int32_t rate = 0;             // a parameter of the function
    std::int32_t window = 0;           // elements collected before the function runs; the buffer's capacity
    std::int32_t hop = 0;              // elements the counter drops after each run
    std::int32_t counter = 0;          // elements received since the last run, less the hops
};

} // namespace orvelle
