/*
 * Holds the table that gives each event kind its size in bytes, which is looked up by mask and can
 * be changed while the program runs.
 */
#include "engine/EREvents.h"

#include "platform/foundation/Check.h"

namespace orvelle {

EventInfo EREvents[EREventCount] = {
    {ER_EVENT_CAMERA_CHANGE, 8}, {ER_EVENT_NOISE_LEVEL, 8},      {ER_EVENT_ACTIVITY, 8},
    {ER_EVENT_MOTION_LEVEL, 8},  {ER_EVENT_RECENT_MOTION, 8},    {ER_EVENT_ACCELERATION, 24},
    {ER_EVENT_AUDIO, 2},         {ER_EVENT_CAMERA_FRAME, 25600},
};

EventInfo* getEventInfoForMask(std::int32_t mask) {
    for (auto& row : EREvents)
        if (row.mask == mask)
            return &row;
    return nullptr;
}

// Row i must hold the bit 1 << i, because the bit's position is used as the row index: mask 32
// gives index 5.
void configEvent(std::int32_t mask, std::int32_t size) {
    int index = 0;
    while (index < EREventCount && (1 << index) != mask)
        ++index;
    ORVELLE_CHECK(index < EREventCount, "Pass configEvent a single event bit, 1 ... 128.");
    ORVELLE_CHECK(size >= 0, "Pass configEvent a byte count of 0 or more.");
    EREvents[index].size = size;
}

} // namespace orvelle
