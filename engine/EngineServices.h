#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace device {
class IdleTimer;
class LocalNotifications;
} // namespace device
namespace sensors {
class MotionManager;
}

namespace orvelle {

class AERecord;
class EngineSound;
class SettingsData;

// What the engine object drives and reads besides its own pipeline: the settings, the
// motion service, the microphone recorder, the sound manager, the local notifications, the
// idle timer, the localized texts and the vibration. The program's own are put together
// above the engine (standardEngineServices() in app/engine); tests and the night tool give
// others. Objects held by pointer must outlive the engine.
struct EngineServices {
    SettingsData* settings = nullptr;
    std::unique_ptr<sensors::MotionManager> motion; // made for the engine, owned by it
    AERecord* recorder = nullptr;
    EngineSound* sound = nullptr; // none: the lull plays nothing
    device::LocalNotifications* notifications = nullptr;
    device::IdleTimer* idleTimer = nullptr;
    std::function<std::string(std::string_view key)> localizedString;
    std::function<void()> vibrate;

    EngineServices();
    ~EngineServices();
    EngineServices(EngineServices&&) noexcept;
    EngineServices& operator=(EngineServices&&) noexcept;
};

} // namespace orvelle
