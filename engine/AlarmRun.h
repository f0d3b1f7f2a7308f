#pragma once

#include "engine/EventRecorderObjective.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace orvelle {

// One night's alarm thread and what it keeps from tick to tick. Each thread has its own stop
// flag, so that a night stopped and a new one started within a second never leave two
// threads ticking for the same night. The fields below `thread` belong to the alarm thread
// (and to the main thread while the alarm thread waits for it).
struct EventRecorderObjective::AlarmRun {
    std::atomic<bool> stop{false};     // end the thread at its next tick
    std::atomic<bool> finished{false}; // the thread's body has returned
    std::unique_ptr<foundation::Thread> thread;
    foundation::RunLoop* loop = nullptr;
    foundation::Timer timer; // the one-shot tick timer

    NightMode mode; // from the settings when the thread started
    std::int64_t alarmMode = 0;
    std::int64_t awakeMode = 0;
    bool phasesRecordingOn = true;
    double alarmTime = 0;      // the alarm moment, absolute time
    double curTime = 0;        // absolute time at the start of the current tick
    std::int64_t prvTime = 0;  // the next whole second still to process
    std::int64_t nextTime = 0; // the current whole second (processing runs up to it, excluded)
    std::int32_t maxFutureGap = 7200;
    std::int32_t noMotionTime = 0;
    std::int32_t maxTimeToSleep = 1800;
    std::int32_t timeFromStart = 0;
    bool isSleep = false;
    std::int32_t musicState = 0; // lull: 0 playing, 1 fading, 2 stopped
    std::int32_t musicTimer = 0; // seconds left in the lull's stage
    double alarmActiveTime = 0;  // seconds the alarm has rung
};

} // namespace orvelle
