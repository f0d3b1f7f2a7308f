/*
 * Maps an alarm mode to its NightMode: each fixed mode is one literal, while mode 3 is assembled
 * from the three custom settings.
 */
#include "engine/NightMode.h"

#include "engine/EREvents.h"

namespace orvelle {

NightMode NightMode::of(std::int64_t alarmMode, std::int64_t customAwakeMode, bool phasesRecordingOn,
                        bool noisesRecordingOn) {
    constexpr std::int32_t activityAndLevel = ER_EVENT_ACTIVITY | ER_EVENT_MOTION_LEVEL;
    switch (alarmMode) {
    case 0:
        return {WakeRule::Exact, 0x60, ER_EVENT_NOISE_LEVEL | activityAndLevel, false, true};
    case 2:
        return {WakeRule::None, 0x60, ER_EVENT_NOISE_LEVEL | activityAndLevel, false, false};
    case 3: {
        // inMask keeps its default 0x60. With customAwakeMode 2 and both recordings on, the result
        // is Smart, the activity, level and noise columns, an onset that waits for stillness, and
        // a notification.
        NightMode mode;
        mode.wakeRule = customAwakeMode == 0   ? WakeRule::None
                        : customAwakeMode == 1 ? WakeRule::Exact
                                               : WakeRule::Smart;
        mode.outMask = activityAndLevel;
        if (!phasesRecordingOn)
            mode.outMask |= ER_EVENT_ACCELERATION;
        if (noisesRecordingOn)
            mode.outMask |= ER_EVENT_NOISE_LEVEL;
        mode.immediateOnset = customAwakeMode == 0 || customAwakeMode == 1 || !phasesRecordingOn;
        mode.notifies = customAwakeMode != 0;
        return mode;
    }
    case 4:
        return {WakeRule::Exact, 0x60, 0, true, true};
    case 7:
        // Without bit 0x20 startEvents leaves the accelerometer off, so no motion events arrive.
        return {WakeRule::Exact, 0x40, 0, false, true};
    default:
        return {WakeRule::Smart, 0x60, activityAndLevel, false, true};
    }
}

} // namespace orvelle
