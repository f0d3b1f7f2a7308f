/*
 * Turns microphone blocks into noise levels and recorded clips. audioDataFromRecorder takes the
 * engine's lock and feeds the pipeline; procAudL1 measures a window and sets the clip flags in
 * ProcessingState, and procSaveAudioData acts on those flags, opening, filling and closing the
 * clip. The two slot functions take no lock themselves and rely on the caller's.
 */
#include "engine/DataFile.h"
#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"

#include <cmath>
#include <mutex>

namespace orvelle {
namespace {

// A level is the root of the summed squares divided by the count, so it shrinks as the window
// grows: at 4410 samples, 2.0 corresponds to a root mean square of about 133.
constexpr double NoiseGate = 2.0; // noise levels above it open or keep a clip

} // namespace

void procAudL1(EventRecorder& recorder, ProcessInfo& slot, std::int32_t) {
    ProcessingState& state = EngineContext::of(recorder).processing;
    const std::int32_t count = slot.window;
    if (count <= 0 || slot.buffer.elementSize() != 2 || slot.buffer.capacity() < count)
        return;
    const std::int16_t* samples = slot.buffer.elementsAs<std::int16_t>();

    // The sum of 16-bit samples of a window is exact in an integer, as it would be in a double.
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i)
        sum += samples[i];
    const double mean = double(sum) / count;
    double squares = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        double deviation = samples[i] - mean;
        squares += deviation * deviation;
    }
    // The root of the sum divided by the count, not the root of the mean square.
    const double level = std::sqrt(squares) / count;

    // At rate 22050 and windows of 4410, five windows reach 22050, which isn't above the rate; the
    // sixth makes 26460, emits its own level and restarts the count.
    state.noiseSampleCounter += count;
    if (state.noiseSampleCounter > slot.rate) {
        state.noiseSampleCounter = 0;
        recorder.addEvent(ER_EVENT_NOISE_LEVEL, &level, sizeof level);
    }

    if (level > NoiseGate) {
        if (!state.audioData_haveNoize) {
            state.audioData_haveNoize = true;
            state.audioData_firstFrame = true;
        }
        // Noise that returns during the tail continues the same clip.
        state.audioData_stopRecord = false;
    } else if (state.audioData_haveNoize) {
        state.audioData_stopRecord = true;
    }
}

void procSaveAudioData(EventRecorder& recorder, ProcessInfo& slot, std::int32_t) {
    ProcessingState& state = EngineContext::of(recorder).processing;
    auto* dataFile = static_cast<DataFile*>(slot.userData);
    if (!state.audioData_haveNoize || !dataFile)
        return;
    const std::int32_t size = slot.buffer.capacity();
    const std::int32_t hop = slot.hop;
    if (slot.buffer.elementSize() != 2 || hop <= 0 || hop > size)
        return;
    const std::int16_t* samples = slot.buffer.elementsAs<std::int16_t>();
    const std::int32_t position = slot.buffer.position();

    if (state.audioData_firstFrame) {
        // The whole buffer, oldest first: the second before the noise.
        dataFile->createAudioFile();
        dataFile->addAudioData(samples + position, size - position);
        dataFile->addAudioData(samples, position);
        state.audioData_firstFrame = false;
    } else if (position >= hop) {
        dataFile->addAudioData(samples + position - hop, hop);
    } else {
        // The newest hop wraps round the ring's end: with size 10, hop 4 and position 2 it is
        // elements 8 and 9, then 0 and 1.
        dataFile->addAudioData(samples + size - (hop - position), hop - position);
        dataFile->addAudioData(samples, position);
    }

    if (state.audioData_stopRecord) {
        // This run's hop is already written, so the tail is kept in the clip. Size 10 and hop 4
        // count 10, 6, 2, -2: the clip closes on the third quiet run.
        state.clipTailCounter -= hop;
        if (state.clipTailCounter <= 0) {
            dataFile->closeAudioFile();
            state.audioData_haveNoize = false;
        }
    } else {
        state.clipTailCounter = size;
    }
}

void audioDataFromRecorder(const std::int16_t* samples, std::int32_t frames, void* userData) {
    auto& recorder = *static_cast<EventRecorder*>(userData);
    EngineContext& engine = EngineContext::of(recorder);
    engine.audioSeen.store(true);
    if (frames <= 0)
        return;
    std::lock_guard lock(engine.lock);
    recorder.addEvent(ER_EVENT_AUDIO, samples, frames * 2);
}

} // namespace orvelle
