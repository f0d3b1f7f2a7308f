/*
 * Builds, on first use, the one table that turns an archived class name into a function making
 * that record from its fields. Later calls hand back the same table, read-only.
 */
#include "advert/records/AdvertArchiveClasses.h"

#include "advert/records/KRASAlert.h"
#include "advert/records/KRASDeviceInfo.h"
#include "advert/records/KRASOffer.h"
#include "advert/records/KRASPopup.h"
#include "advert/records/KRASScreen.h"
#include "advert/records/KRASUserInfo.h"
#include "platform/foundation/ArchiveClassRegistry.h"

#include <mutex>

namespace advert {

namespace {

// Widens the pointer from Record::decode to the registry's Archivable type. It adds no failure of
// its own.
template <typename Record>
foundation::ArchiveClassRegistry::Decoder decoderOf() {
    return [](const foundation::Dictionary& fields)
               -> foundation::Result<std::shared_ptr<foundation::Archivable>> {
        return std::shared_ptr<foundation::Archivable>(Record::decode(fields));
    };
}

} // namespace

const foundation::ArchiveClassRegistry& advertArchiveClasses() {
    static foundation::ArchiveClassRegistry registry;
    static std::once_flag registered;
    // If two threads make the first call together, one fills the table and the other waits until
    // all the names are in.
    std::call_once(registered, [] {
        registry.registerClass("KRASDeviceInfo", decoderOf<KRASDeviceInfo>());
        registry.registerClass("KRASUserInfo", decoderOf<KRASUserInfo>());
        registry.registerClass("KRASAlert", decoderOf<KRASAlert>());
        registry.registerClass("KRASPopup", decoderOf<KRASPopup>());
        registry.registerClass("KRASOffer", decoderOf<KRASOffer>());
        registry.registerClass("KRASScreen", decoderOf<KRASScreen>());
    });
    return registry;
}

} // namespace advert
