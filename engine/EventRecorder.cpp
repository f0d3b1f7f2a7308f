/*
 * Offers each event to the slots whose mask includes it and runs a slot's function when enough
 * events have gathered. configProcess decides which of two ways a slot works: with a table row it
 * counts events towards a window, without one it runs on every offer.
 */
#include "engine/EventRecorder.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"

namespace orvelle {

void EventRecorder::configProcess(int index, ProcessFunction process, void* userData, std::int32_t eventMask,
                                  std::int32_t rate, std::int32_t window, std::int32_t hop) {
    ProcessInfo& target = slot(index);
    target.rate = rate;
    target.eventMask = eventMask;
    target.process = process;
    target.userData = userData;
    target.counter = 0;
    if (EventInfo* info = getEventInfoForMask(eventMask)) {
        ORVELLE_CHECK(window >= 1, "Give a single-kind slot of configProcess a window of 1 or more.");
        target.eventInfo = info;
        target.window = window;
        target.hop = hop;
        target.buffer.alloc(info->size, window);
    } else {
        target.eventInfo = nullptr;
        target.buffer.alloc(8, 1);
    }
}

// The table row, buffer and counter stay as configProcess left them, so a slot with a row still
// measures events by that row's size.
void EventRecorder::changeProcessEventMask(int index, std::int32_t eventMask) {
    slot(index).eventMask = eventMask;
}

void EventRecorder::addEvent(std::int32_t mask, const void* data, std::int32_t byteCount) {
    for (ProcessInfo& target : m_slots) {
        if (!target.process || (target.eventMask & mask) == 0)
            continue;
        // A slot without a table row has its one-element buffer sized to this event, and its
        // function is told which kind arrived.
        if (!target.eventInfo) {
            target.buffer.alloc(byteCount, 1);
            target.buffer.write(data, 1);
            target.process(*this, target, mask);
            continue;
        }
        std::int32_t size = target.eventInfo->size;
        std::int32_t count = size > 0 ? byteCount / size : 0;
        // Only whole events are accepted: 20 bytes of an 8-byte kind give 2 events, or 16 bytes,
        // so this slot skips them.
        if (size <= 0 || count * size != byteCount) {
            foundation::log("Error: Invalid event data. Skipping.");
            continue;
        }
        if (count == 0)
            continue;
        target.buffer.write(data, count);
        target.counter += count;
        if (target.counter >= target.window) {
            target.process(*this, target, target.eventInfo->mask);
            // Lowered by the hop, not zeroed, so windows can overlap: with window 4 and hop 2,
            // single events run the function at the 4th, 6th and 8th.
            target.counter -= target.hop;
        }
    }
}

void EventRecorder::reset() {
    for (ProcessInfo& target : m_slots) {
        target.buffer.reset();
        target.counter = 0;
    }
}

ProcessInfo& EventRecorder::slot(int index) {
    ORVELLE_CHECK(index >= 0 && index < SlotCount, "Use an EventRecorder slot index of 0 ... 8.");
    return m_slots[std::size_t(index)];
}

const ProcessInfo& EventRecorder::slot(int index) const {
    ORVELLE_CHECK(index >= 0 && index < SlotCount, "Use an EventRecorder slot index of 0 ... 8.");
    return m_slots[std::size_t(index)];
}

} // namespace orvelle
