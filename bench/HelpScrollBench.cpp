// BM_HelpScrollFrame: one frame of the settings tab's help page scrolled by the user, at
// 1024 × 768, headless: the page moves and the window redraws what shows. The page is laid
// out once for its width before the frames (counter help_scroll_frame_ms, the mean of one
// scrolled frame in milliseconds).

#include "app/AppClasses.h"
#include "app/settings/HelpViewController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

void BM_HelpScrollFrame(benchmark::State& state) {
    orvelle::registerApplicationClasses();
    ui::Window window({1024, 768}, 1);
    auto help = std::make_shared<orvelle::HelpViewController>();
    window.setRootViewController(help);
    window.display();
    if (!help->helpWebView()) {
        state.SkipWithError("the help screen has no web view");
        return;
    }
    ui::ScrollView& scroll = help->helpWebView()->scrollView();
    const double bottom = scroll.maximumContentOffset().y;
    if (bottom <= 0) {
        state.SkipWithError("the help page does not scroll");
        return;
    }
    double offset = 0, step = 37;
    double totalMs = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        offset += step;
        if (offset > bottom || offset < 0) {
            step = -step;
            offset += 2 * step;
        }
        scroll.setContentOffset({0, offset});
        auto drawn = window.display();
        benchmark::DoNotOptimize(drawn);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
    state.counters["help_scroll_frame_ms"] = totalMs / double(state.iterations());
}
BENCHMARK(BM_HelpScrollFrame)->Unit(benchmark::kMillisecond);

} // namespace
