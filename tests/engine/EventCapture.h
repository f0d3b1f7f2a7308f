#pragma once

#include "engine/EventRecorder.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine_testing {

// One event a capturing slot received.
struct CapturedEvent {
    std::int32_t bit;
    double value; // the first double of the event
    std::vector<std::uint8_t> bytes;
};

// Collects every event of the kinds it is bound to; bind it with bindCapture.
struct EventCapture {
    std::vector<CapturedEvent> events;

    std::vector<double> values(std::int32_t bit) const {
        std::vector<double> result;
        for (const auto& event : events)
            if (event.bit == bit)
                result.push_back(event.value);
        return result;
    }
};

inline void captureEvent(orvelle::EventRecorder&, orvelle::ProcessInfo& slot, std::int32_t bit) {
    auto& capture = *static_cast<EventCapture*>(slot.userData);
    const std::uint8_t* data = slot.buffer.data();
    CapturedEvent event{bit, 0.0, std::vector<std::uint8_t>(data, data + slot.buffer.byteSize())};
    if (event.bytes.size() >= 8)
        std::memcpy(&event.value, data, 8);
    capture.events.push_back(std::move(event));
}

// Binds slot index as a multi-bit listener of mask that records into capture.
inline void bindCapture(orvelle::EventRecorder& recorder, int index, std::int32_t mask,
                        EventCapture& capture) {
    // A single bit would make a windowed slot; adding an unused bit keeps it a listener.
    std::int32_t listenMask = (mask & (mask - 1)) ? mask : (mask | 0x100);
    recorder.configProcess(index, captureEvent, &capture, listenMask, 0, 0, 0);
}

} // namespace engine_testing
