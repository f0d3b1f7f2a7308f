// The night graph's model: building a night's zoom pyramid, the phase profile and the clip
// tree, and a frame's choice of markers.
#include "history/GraphData.h"
#include "history/MarkerAnimation.h"
#include "history/MarkerTree.h"
#include "history/PhaseProfile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace orvelle;

// Bytes swing between 8 and 248, so the conversion never leaves a byte's range. One wave lasts
// about 1954 seconds (2π × 311), which gives nearly 15 waves in eight hours.
std::vector<std::uint8_t> nightBytes(std::int32_t seconds) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(seconds));
    for (std::int32_t i = 0; i < seconds; ++i)
        bytes[std::size_t(i)] = std::uint8_t(128 + 120 * std::sin(i / 311.0));
    return bytes;
}

std::vector<SoundEventInfo> spreadClips(std::int32_t count, std::int32_t nightSeconds) {
    std::vector<SoundEventInfo> clips;
    for (std::int32_t i = 0; i < count; ++i) {
        // Even spacing plus a shift of 0 to 96 seconds: with 200 clips in 28800 seconds, clip 1
        // starts at 144 + 62 = 206. With 2000 clips the spacing is about 14 seconds, less than the
        // shift, so starts are not in ascending order: clip 1 starts at 76 and clip 2 at 55. The
        // product is 64-bit so that large counts don't overflow.
        std::int32_t start = std::int32_t(std::int64_t(i) * nightSeconds / count + (i * 7919) % 97);
        clips.push_back({start, start + 8, 100 + i % 300});
    }
    return clips;
}

// A 27.5-hour night at most: the pyramid of one series.
void BM_Pyramid(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = nightBytes(std::int32_t(state.range(0)));
    for (auto _ : state) {
        // A new object for each pass, so no pass starts from levels built by the one before.
        GraphData series;
        series.setSourceData(bytes);
        benchmark::DoNotOptimize(series.levels().data());
    }
    state.counters["seconds"] = double(state.range(0));
}
BENCHMARK(BM_Pyramid)->Arg(8 * 3600)->Arg(99000)->Unit(benchmark::kMillisecond);

void BM_PhaseProfile(benchmark::State& state) {
    SleepStats stats;
    stats.cycles = 5;
    // Cycles of 90 to 94 minutes add up to 460 minutes, or 27600 seconds, which fits in the
    // 28800-second night passed below.
    for (int i = 0; i < 5; ++i)
        stats.cycleMinutes[std::size_t(i)] = 90 + i;
    for (auto _ : state)
        benchmark::DoNotOptimize(phaseProfile(stats, 8 * 3600).data());
}
BENCHMARK(BM_PhaseProfile)->Unit(benchmark::kMillisecond);

void BM_ClipTree(benchmark::State& state) {
    std::vector<SoundEventInfo> clips = spreadClips(std::int32_t(state.range(0)), 8 * 3600);
    for (auto _ : state) {
        MarkerTree tree(clips);
        benchmark::DoNotOptimize(tree.root());
    }
    state.counters["clips"] = double(state.range(0));
}
BENCHMARK(BM_ClipTree)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// One frame of markers at whole-night zoom and at 1 second a pixel.
void BM_MarkerFrame(benchmark::State& state) {
    MarkerTree tree(spreadClips(std::int32_t(state.range(0)), 8 * 3600));
    GraphViewport view;
    view.graphRect = {36, 72, 989, 695};
    view.updateMaxZoom(0, 8 * 3600);
    // The second argument picks the view: 0 keeps the zoom left by updateMaxZoom, 1 sets zoom 1
    // and a position of 14400 seconds, half the night.
    if (state.range(1)) {
        view.zoom = 1;
        view.position = 4 * 3600;
    }
    // Taken after the zoom is final, because the list depends on it, and outside the timed loop,
    // so the measured frames cover animateMarkers alone.
    std::vector<SoundEventGraphItem*> list = tree.displayList(view.zoom, 1);
    for (int i = 0; i < 20; ++i) // let the markers settle
        animateMarkers(list, tree.root(), view, 1, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(animateMarkers(list, tree.root(), view, 1, nullptr).data());
    state.counters["markers"] = double(list.size());
}
BENCHMARK(BM_MarkerFrame)->Args({200, 0})->Args({200, 1})->Args({2000, 0})->Args({2000, 1});

} // namespace

BENCHMARK_MAIN();
