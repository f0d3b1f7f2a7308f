#pragma once

#include <cstdint>

namespace orvelle {

// How the engine treats an alarm mode: when it rings, which sensors run, which columns the
// night's log records, whether sleep onset waits for stillness, and whether the alarm is
// also scheduled as a local notification.
struct NightMode {
    enum class WakeRule { None, Exact, Smart };

    WakeRule wakeRule = WakeRule::Smart;
    std::int32_t inMask = 0x60;  // 0x20 accelerometer, 0x40 microphone, 0x80 camera
    std::int32_t outMask = 0x0C; // event bits saved as the log's columns
    bool immediateOnset = false; // sleep onset at the first second
    bool notifies = true;        // the alarm is scheduled as a local notification

    bool operator==(const NightMode&) const = default;

    // Mode 0 rings at the wake time, 1 is smart, 2 records and never rings, 3 is ruled by
    // "CustomAwakeMode" (0 none, 1 exact, else smart), "PhasesRecordingOn" and
    // "NoisesRecordingOn"; 4 and 7 ring at the wake time and record no column; any other id
    // behaves like 1.
    static NightMode of(std::int64_t alarmMode, std::int64_t customAwakeMode, bool phasesRecordingOn,
                        bool noisesRecordingOn);
};

} // namespace orvelle
