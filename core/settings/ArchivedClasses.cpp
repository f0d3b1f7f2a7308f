/*
 * Registers the sound item classes in the shared archive registry, once per process however many
 * threads call at the same time.
 */
#include "core/settings/ArchivedClasses.h"

#include "core/sound/SoundItem.h"
#include "platform/foundation/ArchiveClassRegistry.h"

#include <mutex>

namespace orvelle {

void registerArchivedClasses() {
    static std::once_flag registered;
    std::call_once(registered,
                   [] { SoundItem::registerClasses(foundation::ArchiveClassRegistry::shared()); });
}

} // namespace orvelle
