#pragma once

#include "engine/ProcessInfo.h"

#include <array>
#include <cstdint>

namespace orvelle {

class EngineContext;

// The engine's event pipeline: a fixed table of nine processing slots. Every piece of
// sensor data is offered to the slots in order 0 ... 8; a slot collects the kinds it listens
// to and runs its function once its window is full. Events a function emits run through the
// whole table at once, before the outer offer goes on (depth first).
//
// The recorder has no lock of its own: every call is made under the engine's lock.
// Dispatch allocates nothing unless a slot's buffer must grow.
class EventRecorder {
public:
    static constexpr int SlotCount = 9;

    // context: the engine the processing functions work for (nullptr for a bare pipeline).
    explicit EventRecorder(EngineContext* context = nullptr) : m_context(context) {}
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // Configures slot index (0 ... 8) and zeroes its counter. A slot listening to exactly one
    // event bit gets that kind, window and hop, and a buffer of window events; a slot
    // listening to 0 or several bits keeps its window and hop and gets a one-element buffer.
    // Process nullptr with mask 0 switches the slot off.
    void configProcess(int index, ProcessFunction process, void* userData, std::int32_t eventMask,
                       std::int32_t rate, std::int32_t window, std::int32_t hop);
    // Replaces only the slot's event mask.
    void changeProcessEventMask(int index, std::int32_t eventMask);
    // Offers byteCount bytes of events of kind mask to every slot, in slot order.
    void addEvent(std::int32_t mask, const void* data, std::int32_t byteCount);
    // Clears every slot's buffer and counter; the configuration stays.
    void reset();

    ProcessInfo& slot(int index);
    const ProcessInfo& slot(int index) const;
    EngineContext* context() const { return m_context; }

private:
    std::array<ProcessInfo, SlotCount> m_slots;
    EngineContext* m_context;
};

} // namespace orvelle
