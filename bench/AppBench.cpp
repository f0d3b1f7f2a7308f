// The application's own costs, one named benchmark per screen or step (run one alone with
// --benchmark_filter). BM_AppLaunch: a launch of the application delegate on a fresh sandbox,
// headless, up to the first frame of the tab container (counter launch_ms, the mean of one
// launch in milliseconds).

#include "app/AppClasses.h"
#include "app/launch/AppDelegate_iPad.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Window.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

void BM_AppLaunch(benchmark::State& state) {
    setenv("ORVELLE_ACCELEROMETER", "none", 0);
    setenv("ORVELLE_MICROPHONE", "none", 0);
    orvelle::registerApplicationClasses();
    net::Reachability::force(true);
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<testing_support::TemporaryHome>();
        foundation::UserDefaults::resetStandardForTesting();
        state.ResumeTiming();

        auto started = std::chrono::steady_clock::now();
        ui::Window window({1024, 768}, 1);
        auto delegate = std::make_unique<orvelle::AppDelegate_iPad>();
        delegate->didFinishLaunching(window, nullptr);
        // The first run shows the login prompt for one turn; the tabs come back after it.
        foundation::RunLoop::main().runUntil([&] { return delegate->registerController() == nullptr; }, 5);
        auto drawn = window.display();
        benchmark::DoNotOptimize(drawn);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

        state.PauseTiming();
        delegate.reset();
        foundation::RunLoop::main().runPending();
        home.reset();
        state.ResumeTiming();
    }
    net::Reachability::force(std::nullopt);
    state.counters["launch_ms"] = totalMs / double(state.iterations());
}
BENCHMARK(BM_AppLaunch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
