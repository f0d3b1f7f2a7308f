// BM_ShopDownload: the music shop headless (a window drawn whenever it asks for a frame, as
// the program's own does), the details of a 200 MB pack open below the strip, while that pack
// downloads from the content server on loopback. main_busy_percent is the main thread's CPU
// time from the tap on the download button until the archive has arrived, as a share of the
// wall time; frames and change_notifications say how often the window was drawn and the pack
// reported progress meanwhile, repainted_kilopixels how much of the window those frames drew.

#include "core/settings/SettingsData.h"
#include "core/sound/SoundManager.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/MusicPackageDetailsView_iPad.h"
#include "packs/screens/MusicShopViewController.h"
#include "packs/screens/MusicTabView.h"
#include "packs/screens/ShopClasses.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "tests/packs/MainLoopWait.h"
#include "tests/support/ContentServerProcess.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr int packMegabytes = 200;
const std::string extraPackId = "org.orvelle.alarm.pack.extra";
// Longest wait for one step of the run, in seconds.
constexpr double stepLimit = 600;

testing_support::ContentServerProcess& server() {
    static testing_support::ContentServerProcess process({"--extra-pack", std::to_string(packMegabytes)});
    return process;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A headless window that draws itself on the main loop's next turn whenever it asks for a
// frame, counting the frames and the area they drew.
class DrawnWindow {
public:
    explicit DrawnWindow(ui::Size size) : window(size, 1) {
        window.setFrameRequestHandler([this] {
            if (m_posted)
                return;
            m_posted = true;
            foundation::RunLoop::main().post([this] { draw(); });
        });
    }
    ~DrawnWindow() { window.setFrameRequestHandler({}); }
    DrawnWindow(const DrawnWindow&) = delete;
    DrawnWindow& operator=(const DrawnWindow&) = delete;

    void draw() {
        m_posted = false;
        auto regions = window.display();
        if (regions.empty())
            return;
        ++frames;
        for (const ui::Rect& region : regions)
            pixels += region.width() * region.height();
    }

    ui::Window window;
    double frames = 0;
    double pixels = 0;

private:
    bool m_posted = false;
};

void BM_ShopDownload(benchmark::State& state) {
    foundation::LogCapture quiet([](std::string_view) {});
    if (!server().started()) {
        state.SkipWithError("the content server did not start");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ORVELLE_VOLUME", "gain", 0);
    packs::registerShopClasses();
    net::Reachability::force(true);
    auto& loop = foundation::RunLoop::main();
    double busy = 0, wall = 0, frames = 0, pixels = 0, changes = 0;
    for (auto _ : state) {
        testing_support::TemporaryHome home;
        foundation::UserDefaults::resetStandardForTesting();
        auto sources = packs::CatalogueSources::standard();
        sources.serverUrl = server().url();
        sources.language = [] { return std::string("en"); };
        auto catalogue = std::make_unique<packs::NWPurchasesManager>(sources);
        catalogue->setAlertPresenter([](const std::string&, const std::string&, const std::string&) {});
        catalogue->updateProductsInfo();
        packs_testing::runMainLoopUntil([&] { return catalogue->runningRefreshes() == 0; });
        auto pack = catalogue->inappItemWithProductId(extraPackId);
        if (!pack) {
            state.SkipWithError("the catalogue has no extra pack");
            break;
        }

        orvelle::SettingsData settings;
        orvelle::SoundManager::Services services;
        services.settings = &settings;
        services.catalog = &catalogue->soundCatalog();
        auto sounds = std::make_unique<orvelle::SoundManager>(services);
        auto drawn = std::make_unique<DrawnWindow>(ui::Size{1024, 768});
        auto shop = std::make_shared<packs::MusicShopViewController>(*catalogue);
        drawn->window.setRootViewController(shop);
        drawn->draw();

        // A tap on the pack's tab opens its details; then the pictures and sizes the screens
        // asked for arrive and the opening slide ends.
        std::shared_ptr<packs::MusicTabView> tab;
        for (const auto& shown : shop->packTabs())
            if (shown->inappItem() == pack)
                tab = shown;
        if (!tab) {
            state.SkipWithError("the shop shows no tab for the extra pack");
            break;
        }
        tab->showDetailsButton()->sendActionsForControlEvents(ui::TouchUpInside);
        loop.runFor(1);
        auto* details = shop->musicPackageDetailsView();
        if (!details || details->inappItem() != pack) {
            state.SkipWithError("the pack's details did not open");
            break;
        }

        std::size_t changed = 0;
        auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
            packs::InappItem::kInappItemChangedNotification, pack.get(),
            [&](const foundation::Notification&) { ++changed; });
        const double framesBefore = drawn->frames, pixelsBefore = drawn->pixels;
        const double cpuStart = threadCpuSeconds(), wallStart = wallSeconds();
        details->btnBuyPackage()->sendActionsForControlEvents(ui::TouchUpInside);
        loop.runUntil([&] { return !pack->haveAsyncReqests(); }, stepLimit);
        const double cpu = threadCpuSeconds() - cpuStart, elapsed = wallSeconds() - wallStart;
        observation.remove();
        if (pack->storedState() == packs::InappItem::stateFailed) {
            state.SkipWithError("the pack's download failed");
            break;
        }
        busy += cpu;
        wall += elapsed;
        frames += drawn->frames - framesBefore;
        pixels += drawn->pixels - pixelsBefore;
        changes += double(changed);
        state.SetIterationTime(elapsed);

        // The archive unpacks and installs before the next round starts afresh.
        packs_testing::runMainLoopUntil([&] { return !pack->isUnpacking() && !pack->itemLoader(); });
        shop.reset();
        drawn.reset();
        loop.runPending();
        sounds.reset();
        catalogue.reset();
        loop.runPending();
    }
    net::Reachability::force(std::nullopt);
    foundation::UserDefaults::resetStandardForTesting();
    if (wall > 0)
        state.counters["main_busy_percent"] = busy / wall * 100;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["repainted_kilopixels"] =
        benchmark::Counter(pixels / 1000, benchmark::Counter::kAvgIterations);
    state.counters["change_notifications"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShopDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
