/*
 * Gathers the process-wide objects the engine works with into one EngineServices. Most are handed
 * over as plain pointers, and the text lookup and the vibration as callbacks that find their
 * object at each call.
 */
#include "app/engine/StandardEngineServices.h"

#include "app/engine/SoundManagerEngineSound.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "engine/AERecord.h"
#include "platform/device/IdleTimer.h"
#include "platform/device/LocalNotifications.h"
#include "platform/media/SystemSounds.h"
#include "platform/sensors/MotionManager.h"

namespace orvelle {

EngineServices standardEngineServices() {
    EngineServices services;
    services.settings = &DataSource::data();
    services.motion = sensors::MotionManager::fromEnvironment();
    services.recorder = &AERecord::getInstance();
    // Static because the services keep only its address: it is made at the first call, shared by
    // later ones, and holds no sound manager of its own.
    static SoundManagerEngineSound sound;
    services.sound = &sound;
    services.notifications = &device::LocalNotifications::shared();
    services.idleTimer = &device::IdleTimer::shared();
    services.localizedString = [](std::string_view key) {
        return Localization::Instance().localizationForKey(key);
    };
    services.vibrate = [] { media::SystemSounds::shared().play(media::SystemSounds::vibrate); };
    return services;
}

} // namespace orvelle
