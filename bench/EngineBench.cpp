// The sleep engine's hot paths: a whole night of sensor data through the pipeline into a
// night folder, against a plain loop over the same samples, and the sleep-cycle fit.
#include "engine/DataFile.h"
#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"
#include "engine/SleepCycleFit.h"
#include "tools/night/SyntheticNight.h"

#include "bench/AllocationCounter.h"
#include "bench/FileSystemCallCounter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace orvelle;
using Clock = std::chrono::steady_clock;

// The input of one eight-hour night, made once: 100 Hz motion samples and 512-sample
// microphone blocks with about 200 loud noises.
struct NightInput {
    SyntheticNight night{{.hours = 8.0, .seed = 8, .loudNoises = 200}};
    std::vector<std::array<double, 3>> motion;

    NightInput() {
        motion.reserve(std::size_t(night.motionSampleCount()));
        for (std::int64_t i = 0; i < night.motionSampleCount(); ++i)
            motion.push_back(night.motionSample(i));
    }
};

// The input is built on the first call and then shared. Both benchmarks that use it call this
// before their timing loop, so making the night stays out of the measured time.
const NightInput& nightInput() {
    static NightInput input;
    return input;
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvelle-bench-XXXXXX").string();
        // mkdtemp writes the generated name over the X's in the string's own buffer, so the path
        // can only be taken from pattern after the call.
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing out of the destructor.
        std::filesystem::remove_all(m_path, error);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Every input sample once, into one sum.
double sumInput(const NightInput& input) {
    // The baseline for ratio_to_sum. It walks the motion samples and fetches the microphone blocks
    // through the same audioBlock calls as the pipeline, so the ratio shows what the engine adds
    // to reading its input.
    double sum = 0;
    for (const auto& sample : input.motion) {
        sum += sample[0];
        sum += sample[1];
        sum += sample[2];
    }
    for (std::int64_t block = 0; block < input.night.audioBlockCount(); ++block) {
        const std::int16_t* samples = input.night.audioBlock(block);
        for (int i = 0; i < SyntheticNight::AudioBlockSize; ++i)
            sum += samples[i];
    }
    return sum;
}

struct NightResult {
    std::int32_t records = 0;
    int clips = 0;
};

// The night as the engine records it in the exact mode: motion and microphone through the
// pipeline, noise clips and one record a second into a night folder.
NightResult runPipeline(const NightInput& input, const std::filesystem::path& folder) {
    EngineContext engine;
    {
        // Setup holds the lock for this block only, since the loop below takes it again for every
        // motion sample.
        std::lock_guard lock(engine.lock);
        EventRecorder& recorder = engine.recorder;
        configureProcessingSlots(recorder, false);
        recorder.configProcess(7, processSystemCallback, nullptr, 0, 0, 0, 0);
        initProcFunctions(engine);
        resetAccelerometer(engine, 1, 0.08);
        // As the alarm thread makes it at sleep onset.
        engine.dataFile = std::make_unique<DataFile>(folder, 760000000.0);
        engine.dataFile->prepareRecording();
        // Slots 6 and 8 are handed the data file's raw pointer, so the file has to exist before
        // they are configured.
        recorder.configProcess(6, procSaveAudioData, engine.dataFile.get(), ER_EVENT_AUDIO, 22050, 22050,
                               5512);
        recorder.configProcess(8, DataFile::_processSaveInfo, engine.dataFile.get(), 0x0E, 1, 1, 1);
    }
    const std::int64_t blocks = input.night.audioBlockCount();
    std::int64_t block = 0;
    // Integer division keeps whole seconds only; motion samples of a last, partial second are not
    // replayed.
    const std::size_t seconds = input.motion.size() / SyntheticNight::MotionRate;
    for (std::size_t second = 0; second < seconds; ++second) {
        for (std::size_t i = 0; i < SyntheticNight::MotionRate; ++i) {
            const auto& sample = input.motion[second * SyntheticNight::MotionRate + i];
            std::lock_guard lock(engine.lock);
            processData(engine, sample[0], sample[1], sample[2]);
        }
        const std::int64_t audioEnd = std::int64_t(second + 1) * SyntheticNight::AudioRate;
        // Delivers whole blocks that begin before this second ends, and block carries on from one
        // second to the next. At 22050 samples a second, for example, the first second takes
        // blocks 0 to 43 (43 * 512 = 22016) and the next one 44 to 86, so uneven rates never drift
        // apart.
        for (; block < blocks && block * SyntheticNight::AudioBlockSize < audioEnd; ++block) {
            // What the audio thread does with a microphone block.
            bench::WatchedScope audioThread;
            // Motion, audio and record writing share one real thread here, so the watched scope is
            // what separates the microphone's share. It covers the audioBlock fetch as well as the
            // engine's call, and unlike processData this call is made without the engine's lock.
            audioDataFromRecorder(input.night.audioBlock(block), SyntheticNight::AudioBlockSize,
                                  &engine.recorder);
        }
        // One record follows each second's motion and audio, so the record count should match the
        // seconds replayed.
        std::lock_guard lock(engine.lock);
        engine.dataFile->writeSample();
    }
    std::lock_guard lock(engine.lock);
    NightResult result;
    result.records = engine.dataFile->recordCount();
    engine.dataFile->closeAll();
    // The folder is listed only after closeAll. rfind with position 0 matches at the start of the
    // name alone, so this counts the files that begin with "audio-".
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        result.clips += entry.path().filename().string().rfind("audio-", 0) == 0;
    return result;
}

void BM_EightHourNight(benchmark::State& state) {
    const NightInput& input = nightInput();
    double pipelineSeconds = 0, sumSeconds = 0;
    NightResult result;
    long counted = 0, audioThreadAllocations = 0, audioThreadIo = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        double sum = sumInput(input);
        benchmark::DoNotOptimize(sum);
        auto summed = Clock::now();

        TemporaryFolder folder;
        // The counters are cleared for each iteration, so the allocation and I/O figures reported
        // at the end are those of the last night, while the times are summed over all of them.
        bench::resetWatchedAllocationCount();
        bench::resetWatchedFileSystemCallCount();
        bench::resetAllocationCount();
        bench::setCountingAllocations(true);
        auto pipelineStart = Clock::now();
        result = runPipeline(input, folder.path());
        auto done = Clock::now();
        bench::setCountingAllocations(false);
        counted = bench::allocationCount();
        audioThreadAllocations = bench::watchedAllocationCount();
        audioThreadIo = bench::watchedFileSystemCallCount();

        double pipeline = std::chrono::duration<double>(done - pipelineStart).count();
        sumSeconds += std::chrono::duration<double>(summed - start).count();
        pipelineSeconds += pipeline;
        // Only the pipeline's time is handed to the library, which UseManualTime below makes the
        // reported one. The baseline sum and the making and removal of the folder stay outside it.
        state.SetIterationTime(pipeline);
    }
    const double iterations = double(state.iterations());
    state.counters["pipeline_s"] = pipelineSeconds / iterations;
    state.counters["sum_s"] = sumSeconds / iterations;
    state.counters["ratio_to_sum"] = pipelineSeconds / sumSeconds;
    state.counters["records"] = result.records;
    state.counters["clips"] = result.clips;
    state.counters["allocations"] = double(counted);
    // The microphone's path, clips included: no allocation and no file-system call.
    state.counters["audio_thread_allocations"] = double(audioThreadAllocations);
    state.counters["audio_thread_io"] = double(audioThreadIo);
}
BENCHMARK(BM_EightHourNight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Takes the events of slot 8 and does nothing with them, so that the run below measures the
// dispatch rather than a consumer.
void discardEvent(EventRecorder&, ProcessInfo&, std::int32_t) {}

// Dispatch alone, after its first minute (buffers sized): the motion and noise functions and
// a multi-kind slot taking 8- and 24-byte events, without files. Reports the allocations.
void BM_DispatchAfterWarmUp(benchmark::State& state) {
    const NightInput& input = nightInput();
    // The loops below index the input without checking its end, so this must not exceed the
    // night's length; one hour of the eight is used.
    const std::int64_t seconds = 3600;
    long counted = 0;
    for (auto _ : state) {
        EngineContext engine;
        configureProcessingSlots(engine.recorder, false);
        engine.recorder.configProcess(8, discardEvent, nullptr, 0x3E, 1, 1, 1);
        initProcFunctions(engine);
        resetAccelerometer(engine, 4, 0.08);
        std::int64_t block = 0;
        for (std::int64_t second = 0; second < seconds; ++second) {
            // Counting begins once seconds 0 to 59 have been replayed and so covers the remaining
            // 3540 seconds.
            if (second == 60) {
                bench::resetAllocationCount();
                bench::setCountingAllocations(true);
            }
            for (std::int64_t i = 0; i < SyntheticNight::MotionRate; ++i) {
                const auto& sample = input.motion[std::size_t(second * SyntheticNight::MotionRate + i)];
                std::lock_guard lock(engine.lock);
                processData(engine, sample[0], sample[1], sample[2]);
            }
            for (; block * SyntheticNight::AudioBlockSize < (second + 1) * SyntheticNight::AudioRate; ++block)
                audioDataFromRecorder(input.night.audioBlock(block), SyntheticNight::AudioBlockSize,
                                      &engine.recorder);
        }
        // Switched off before the engine goes out of scope, which keeps its teardown out of the
        // count.
        bench::setCountingAllocations(false);
        counted = bench::allocationCount();
    }
    state.counters["allocations"] = double(counted);
}
BENCHMARK(BM_DispatchAfterWarmUp)->Unit(benchmark::kMillisecond)->Iterations(1);

// Per-second activity of a 27-hour night: still, with a few minutes of movement every 70 to
// 110 minutes (55 initial cycles).
std::vector<double> longNightActivity() {
    SyntheticNight night({.hours = 27.0, .seed = 27, .loudNoises = 0});
    // One entry a second, 97200 in all. The bursts are written by index below without a bounds
    // check, so they have to end within the night.
    std::vector<double> activity(27 * 3600, 0.01);
    for (const auto& burst : night.movements())
        for (int second = int(burst.start); second < int(burst.start + burst.length); ++second)
            activity[std::size_t(second)] = 2.0 + 0.5 * ((second * 7919) % 13) / 13.0;
    // Adds a small repeatable ripple of 0 to 0.016, so still stretches are not perfectly flat.
    // Second 1, for instance, gets 0.009 (104729 % 17 is 9), which makes 0.019 if it is still.
    for (std::size_t i = 0; i < activity.size(); ++i)
        activity[i] += 0.001 * double((i * 104729) % 17);
    return activity;
}

void BM_FitTwentySevenHourNight(benchmark::State& state) {
    const std::vector<double> activity = longNightActivity();
    SleepStats stats;
    for (auto _ : state) {
        // The fit takes a modifiable vector, so each iteration gets a fresh copy and starts from
        // the same activity. The copying is part of the measured time.
        std::vector<double> values = activity;
        calcSleepStats(stats, values);
        benchmark::DoNotOptimize(stats);
    }
    state.counters["cycles"] = stats.cycles;
    state.counters["lengthSeconds"] = stats.lengthSeconds;
}
BENCHMARK(BM_FitTwentySevenHourNight)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
