// The audio callback's work: mixing voices into one device block. Reports the time per block
// against the block's own duration, and the heap allocations made inside render (there must
// be none: the callback runs on the audio thread).
#include "platform/media/Mixer.h"
#include "platform/media/MixerVoice.h"
#include "platform/media/PcmBuffer.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void mixBlock(benchmark::State& state) {
    const auto voices = std::size_t(state.range(0));
    constexpr std::size_t blockFrames = 1024;
    media::Mixer mixer(48000, 2);
    auto buffer = std::make_shared<media::PcmBuffer>();
    buffer->sampleRate = 48000;
    buffer->channels = 2;
    for (int frame = 0; frame < 48000 * 4; ++frame) {
        auto value = float(0.1 * std::sin(frame * 0.05));
        buffer->samples.insert(buffer->samples.end(), {value, value});
    }
    std::vector<std::shared_ptr<media::MixerVoice>> playing;
    for (std::size_t index = 0; index < voices; ++index) {
        auto voice = media::MixerVoice::withBuffer(buffer);
        voice->setLoops(-1);
        voice->setVolume(0.5f);
        voice->setPlaying(true);
        mixer.addVoice(voice);
        playing.push_back(voice);
    }
    std::vector<float> out(blockFrames * 2);
    float gain = 1.0f;
    bench::resetAllocationCount();
    for (auto _ : state) {
        gain = gain > 0.5f ? gain - 0.001f : 1.0f; // a slide in progress
        mixer.setGain(gain);
        bench::setCountingAllocations(true);
        mixer.render(out.data(), blockFrames);
        bench::setCountingAllocations(false);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocations"] = double(bench::allocationCount());
    state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // A block lasts 1024 / 48000 s; above 1 the mixer is that many times faster than real time.
    state.counters["x realtime"] =
        benchmark::Counter(double(state.iterations()) * blockFrames / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(mixBlock)->Arg(1)->Arg(8)->Arg(32);

} // namespace

BENCHMARK_MAIN();
