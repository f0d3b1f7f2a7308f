/*
 * Publishes a slot's whole buffer, all byteSize() bytes in the order they lie in storage, together
 * with the event bit as one notification under a fixed name.
 */
#include "engine/ProcessingFunctions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace orvelle {

void processSystemCallback(EventRecorder&, ProcessInfo& slot, std::int32_t eventBit) {
    const std::uint8_t* bytes = slot.buffer.data();
    foundation::Data data(bytes, bytes + slot.buffer.byteSize());
    foundation::NotificationCenter::defaultCenter().post(
        "EventRecorder", nullptr, foundation::Dictionary{{"Mask", eventBit}, {"Data", std::move(data)}});
}

} // namespace orvelle
