// The application's own costs, one named benchmark per screen or step (run one alone with
// --benchmark_filter). BM_AppLaunch: a launch of the application delegate on a fresh sandbox,
// headless, up to the first frame of the tab container (counter launch_ms, the mean of one
// launch in milliseconds). BM_LiveNightScreen: a night started from the main screen in an SDL
// window on the system clock (its own Xvfb when DISPLAY is unset), with a quiet replayed
// motion file and a silent microphone file, the clock face shown and ticking; counter
// night_screen_cpu_percent, the process's CPU time over 60 s of real time as a share of one
// core.

#include "app/AppClasses.h"
#include "app/alarm/AlarmClockViewController.h"
#include "app/alarm/skins/ClockViewController.h"
#include "app/launch/AppDelegate_iPad.h"
#include "app/tabs/TabBarViewController.h"
#include "bench/WindowBenchSupport.h"
#include "core/settings/DataSource.h"
#include "engine/EventRecorderObjective.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/sdl/WindowBackends.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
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

// A still sleeper: ten readings a second for `seconds`.
void writeQuietMotion(const std::filesystem::path& path, int seconds) {
    std::ofstream file(path);
    file << "t,x,y,z\n";
    for (int tenth = 0; tenth <= seconds * 10; ++tenth)
        file << tenth / 10.0 << ",0.001,-0.002,-1.0\n";
}

// A second of silence: 16-bit mono WAV at 22050 Hz.
void writeSilence(const std::filesystem::path& path) {
    const std::uint32_t rate = 22050, bytes = rate * 2;
    auto word = [](std::ofstream& out, std::uint32_t value, int size) {
        for (int at = 0; at < size; ++at)
            out.put(char((value >> (8 * at)) & 0xff));
    };
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    word(out, 36 + bytes, 4);
    out << "WAVEfmt ";
    word(out, 16, 4), word(out, 1, 2), word(out, 1, 2), word(out, rate, 4), word(out, rate * 2, 4);
    word(out, 2, 2), word(out, 16, 2);
    out << "data";
    word(out, bytes, 4);
    out << std::string(bytes, '\0');
}

void BM_LiveNightScreen(benchmark::State& state) {
    std::unique_ptr<testing_support::XvfbServer> server;
    if (!bench_support::useDisplay(state, server))
        return;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TemporaryDirectory files;
    writeQuietMotion(files.path() / "quiet.csv", 120);
    writeSilence(files.path() / "silence.wav");
    setenv("ORVELLE_ACCELEROMETER", "replay", 1);
    setenv("ORVELLE_MOTION_FILE", (files.path() / "quiet.csv").c_str(), 1);
    setenv("ORVELLE_MICROPHONE", "file", 1);
    setenv("ORVELLE_MICROPHONE_FILE", (files.path() / "silence.wav").c_str(), 1);
    orvelle::registerApplicationClasses();
    net::Reachability::force(false); // no weather or advert traffic during the measurement
    double share = 0;
    bool ticking = false;
    for (auto _ : state) {
        testing_support::TemporaryHome home;
        foundation::UserDefaults::resetStandardForTesting();
        ui::Application application;
        orvelle::AppDelegate_iPad delegate;
        auto& loop = foundation::RunLoop::main();
        double cpuBefore = 0, wallBefore = 0;
        foundation::Timer start, measure, end, finish;
        // Once the launch has settled: the night starts as a slide to the end starts it, far
        // from its wake time, and after a second to settle the measurement runs for 60 s.
        start = loop.schedule(2, [&] {
            auto* screen = dynamic_cast<orvelle::AlarmClockViewController*>(
                delegate.mainController()->alarmClockViewController().get());
            if (!screen) {
                application.terminate();
                return;
            }
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            orvelle::DataSource::data().setObject(
                "WakeUpTime", std::int64_t((local.tm_hour * 60 + local.tm_min + 720) % 1440));
            screen->startAlarm();
            measure = loop.schedule(1, [&, screen] {
                ticking = screen->currentClockFace() && screen->currentClockFace()->isTicking();
                cpuBefore = bench_support::cpuSeconds();
                wallBefore = foundation::Clock::shared().monotonic();
                end = loop.schedule(60, [&, screen] {
                    double wall = foundation::Clock::shared().monotonic() - wallBefore;
                    share = (bench_support::cpuSeconds() - cpuBefore) / wall * 100;
                    screen->stopPressed();
                    // The stopped night's alarm thread ends at its next tick; then the program ends.
                    finish = loop.schedule(
                        0.1,
                        [&] {
                            if (!delegate.eventRecorder()->alarmThreadRunning())
                                application.terminate();
                        },
                        0.1);
                });
            });
        });
        ui::Application::Options options;
        options.title = "Orvelle night screen benchmark";
        if (application.run(delegate, options, ui::makeWindowBackend("sdl")) != 0) {
            state.SkipWithError("the window could not be opened");
            break;
        }
    }
    net::Reachability::force(std::nullopt);
    state.counters["night_screen_cpu_percent"] = share;
    state.counters["face_ticking"] = ticking ? 1 : 0;
}
BENCHMARK(BM_LiveNightScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
