// The view layer's costs: redrawing a full 1024 × 768 window of about 200 views, redrawing
// only one changed label in it, and the share of a core an idle window takes in 10 seconds
// (counter idle_cpu_percent), on a real SDL window (on Xvfb when no display is set).

#include "bench/WindowBenchSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/sdl/SdlWindowBackend.h"
#include "tests/support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Screen {
    std::unique_ptr<ui::Window> window;
    std::shared_ptr<ui::Label> changing;
    int views = 0;
};

// A screen like the settings lists: 20 rows of 5 cells, each a background with a label or
// a button, and a picture in every row.
Screen buildScreen() {
    Screen screen;
    screen.window = std::make_unique<ui::Window>(ui::Size{1024, 768}, 1);
    screen.window->setBackgroundColor(ui::Color::white(0.94));
    auto button = ui::Image::named("btn_menu.png", 1);
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 5; ++column) {
            ui::Rect frame(10 + column * 202.0, 10 + row * 37.5, 196, 34);
            auto cell = std::make_shared<ui::View>(frame);
            cell->setBackgroundColor(ui::Color::whiteColor());
            ++screen.views;
            if (column == 4 && button) {
                auto picture = std::make_shared<ui::Button>(ui::Rect(4, 2, 188, 30));
                picture->setBackgroundImage(button->stretchable(15, 5));
                picture->setTitle("Button " + std::to_string(row + 1));
                picture->setTitleColor(ui::Color::rgba(0.09, 0.18, 0.29));
                cell->addSubview(picture);
                screen.views += 3; // the button, its title label and image view
            } else {
                auto label = std::make_shared<ui::Label>(ui::Rect(8, 0, 180, 34));
                label->setText("Row " + std::to_string(row + 1) + ", cell " + std::to_string(column + 1));
                label->setFont(ui::Font("Helvetica-Bold", 16));
                label->setTextColor(ui::Color::rgba(0.35, 0.45, 0.55));
                cell->addSubview(label);
                ++screen.views;
                if (row == 10 && column == 2)
                    screen.changing = label;
            }
            screen.window->addSubview(cell);
        }
    }
    screen.window->display();
    return screen;
}

void BM_RedrawFullWindow(benchmark::State& state) {
    Screen screen = buildScreen();
    for (auto _ : state) {
        screen.window->addDamage(screen.window->bounds());
        benchmark::DoNotOptimize(screen.window->display());
    }
    state.counters["views"] = screen.views;
}
BENCHMARK(BM_RedrawFullWindow)->Unit(benchmark::kMillisecond);

void BM_RedrawOneChangedLabel(benchmark::State& state) {
    Screen screen = buildScreen();
    int flip = 0;
    double area = 0;
    for (auto _ : state) {
        screen.changing->setText(++flip % 2 ? "Changed" : "Row 11, cell 3");
        auto regions = screen.window->display();
        for (const auto& region : regions)
            area = region.width() * region.height();
    }
    state.counters["views"] = screen.views;
    state.counters["redrawn_points"] = area;
}
BENCHMARK(BM_RedrawOneChangedLabel)->Unit(benchmark::kMicrosecond);

// The window shown and left alone for 10 s, with a clock label that changes every 5 s as
// the alarm screen's does; the main run loop waits in SDL's event queue meanwhile.
void BM_IdleWindow(benchmark::State& state) {
    std::unique_ptr<testing_support::XvfbServer> server;
    if (!bench_support::useDisplay(state, server))
        return;
    Screen screen = buildScreen();
    ui::SdlWindowBackend backend;
    if (auto started = backend.start("Orvelle idle benchmark", {1024, 768}, 1); !started) {
        state.SkipWithError(started.error().message().c_str());
        return;
    }
    auto& loop = foundation::RunLoop::main();
    loop.setEventSource(backend.eventSource([&] { backend.takeEvents(); }));
    backend.present(screen.window->backingImage(), {screen.window->bounds()});
    int ticks = 0;
    auto clock = loop.schedule(
        5,
        [&] {
            screen.changing->setText("Tick " + std::to_string(++ticks));
            auto regions = screen.window->display();
            backend.present(screen.window->backingImage(), regions);
        },
        5);
    double share = 0;
    for (auto _ : state) {
        double cpuBefore = bench_support::cpuSeconds();
        double wallBefore = foundation::Clock::shared().monotonic();
        loop.runFor(10);
        double wall = foundation::Clock::shared().monotonic() - wallBefore;
        share = (bench_support::cpuSeconds() - cpuBefore) / wall * 100;
    }
    clock.cancel();
    loop.setEventSource(nullptr);
    backend.stop();
    state.counters["idle_cpu_percent"] = share;
    state.counters["clock_ticks"] = ticks;
}
BENCHMARK(BM_IdleWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
