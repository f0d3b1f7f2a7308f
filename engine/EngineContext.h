#pragma once

#include "engine/DataFile.h"
#include "engine/EventRecorder.h"
#include "engine/ProcessingState.h"
#include "platform/foundation/Check.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace orvelle {

// What the sleep engine's processing functions need of the engine object: its one lock, the
// pipeline, the processing state and the two values other threads read. The engine object
// owns one and lives as long as it does; processing functions reach it through
// EventRecorder::context().
//
// The lock serialises every use of the pipeline, the processing state and the night's data
// file: the motion handler around each sample, the microphone path around each block, the
// once-a-second record and the starting and stopping of a night.
class EngineContext {
public:
    EngineContext() : recorder(this) {}
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context a processing function's recorder belongs to.
    static EngineContext& of(EventRecorder& recorder);

    std::mutex lock;
    EventRecorder recorder;     // guarded by lock
    ProcessingState processing; // guarded by lock
    // The night being recorded (bound to slots 6 and 8 from sleep onset), or the last one,
    // kept after the stop for its statistics. Guarded by lock.
    std::unique_ptr<DataFile> dataFile;

    // Set by every microphone block; the audio watchdog reads and clears it once a second.
    std::atomic<bool> audioSeen{false};
    // 0 no motion in the last six seconds, 1 small motion, 2 large motion. Written by the
    // pipeline, read without the lock.
    std::atomic<std::int32_t> sleepPhase{0};
};

inline EngineContext& EngineContext::of(EventRecorder& recorder) {
    ORVELLE_CHECK(recorder.context() != nullptr,
                  "Run processing functions only on the EventRecorder of an EngineContext.");
    return *recorder.context();
}

} // namespace orvelle
