// The night graph's frames through the real GLGraphView on Mesa's software rasteriser, for an
// eight-hour night with 200 noise clips (markers built and shown):
//   - surfaces of 1024 x 768 pixels (scale 1), modes 0 and 2, the whole night and one second a
//     pixel in the middle of it;
//   - the chart's own 748 x 383 points at scale 2.
// Each case reports frame_ms (draw: and the read-back into memory), composite_ms (painting that
// frame into the view tree, as the main thread does), the surface's width and height, and the
// frame's vertices and draw calls. The clip tree's own cost is in orvelle-bench-graph-model
// (BM_ClipTree). Run with LIBGL_ALWAYS_SOFTWARE=1 on a machine with a GPU.

#include "engine/EREvents.h"
#include "history/graph/GLGraphView.h"
#include "platform/gl/GLTools.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using orvelle::GLGraphView;

constexpr int NightSeconds = 8 * 3600;
constexpr int Clips = 200;

void put(std::ofstream& out, double value) {
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    out.write(bytes, 8);
}

// An eight-hour night folder: motion that rises and falls with bursts, a quiet room with a loud
// second at each of 200 clips, and the clips' files (empty: they are drawn, not played).
class BenchNight {
public:
    BenchNight() {
        m_folder = std::filesystem::temp_directory_path() /
                   ("orvelle-bench-chart-" + std::to_string(::getpid())) / "1700000000.000000";
        std::filesystem::create_directories(m_folder);
        std::ofstream log(m_folder / "eventlog.dat", std::ios::binary);
        put(log, 1700000000.0 - 978307200.0);
        const std::int32_t mask = orvelle::ER_EVENT_NOISE_LEVEL | orvelle::ER_EVENT_ACTIVITY;
        log.write(reinterpret_cast<const char*>(&mask), 4);
        std::vector<bool> loud(NightSeconds, false);
        for (int clip = 0; clip < Clips; ++clip) {
            const int start = int(std::int64_t(clip) * NightSeconds / Clips + (clip * 7919) % 97);
            loud[std::size_t(start)] = true;
            std::ofstream(m_folder /
                          ("audio-" + std::to_string(start) + "-" + std::to_string(start + 4) + ".wav"));
        }
        for (int i = 0; i < NightSeconds; ++i) {
            put(log, loud[std::size_t(i)] ? 5 + std::sin(i) : 0.2 + 0.05 * std::sin(i / 7.0));
            put(log, 1.2 + std::sin(i / 500.0) + (i % 5400 < 300 ? 2.0 + std::sin(i / 3.0) : 0));
        }
    }
    ~BenchNight() {
        std::error_code error;
        std::filesystem::remove_all(m_folder.parent_path(), error);
    }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

const BenchNight& night() {
    static BenchNight made;
    return made;
}

// One case: a view of the points at the scale showing mode over the whole night (zoom 0) or
// at zoom seconds a pixel about the night's middle.
void chartFrames(benchmark::State& state, ui::Size points, double scale, int mode, double zoom) {
    ui::Screen::main().setScale(scale);
    std::shared_ptr<GLGraphView> view = GLGraphView::make({{0, 0}, points});
    ui::Screen::main().setScale(1);
    if (!view || !view->canvas().hasAtlas()) {
        state.SkipWithError("no GL surface or no atlas in the bundle");
        return;
    }
    view->setWorkDir(night().folder());
    view->setActiveMode(mode);
    if (zoom > 0)
        view->setWindow(zoom, NightSeconds / 2.0 - zoom * view->surfaceSize().width / 2);
    view->drawFrame(0);

    const gl::GLTools& tools = gl::GLTools::getInstance();
    const std::int64_t draws = tools.flushCount() + view->canvas().lineDraws();
    const std::int64_t vertices = tools.flushedVertexCount() + view->canvas().lineVertices();
    double frameSeconds = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view->drawFrame(0);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    const double perFrame = frames > 0 ? 1.0 / double(frames) : 0;
    state.counters["frame_ms"] = frameSeconds * 1000 * perFrame;
    state.counters["draw_calls"] = double(tools.flushCount() + view->canvas().lineDraws() - draws) * perFrame;
    state.counters["vertices"] =
        double(tools.flushedVertexCount() + view->canvas().lineVertices() - vertices) * perFrame;
    state.counters["width"] = view->surfaceSize().width;
    state.counters["height"] = view->surfaceSize().height;

    // Painting the presented frame into the window's picture, as the main thread does.
    auto picture = ui::Image::blank(int(view->surfaceSize().width), int(view->surfaceSize().height), scale);
    cairo_t* cairo = cairo_create(picture->cairoSurface());
    cairo_scale(cairo, scale, scale);
    ui::GraphicsContext context(cairo);
    constexpr int composites = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < composites; ++i) {
        view->draw(context, view->bounds());
        cairo_surface_flush(picture->cairoSurface());
    }
    state.counters["composite_ms"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000 / composites;
    cairo_destroy(cairo);
}

void BM_ChartFrame(benchmark::State& state) {
    chartFrames(state, {1024, 768}, 1, int(state.range(0)), state.range(1) == 0 ? 0 : 1);
}
// Modes 0 and 2; the whole night (0) and one second a pixel in the middle (1).
BENCHMARK(BM_ChartFrame)
    ->ArgNames({"mode", "one_second_a_pixel"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ChartFrameRetina(benchmark::State& state) {
    chartFrames(state, {748, 383}, 2, 2, 0);
}
BENCHMARK(BM_ChartFrameRetina)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
