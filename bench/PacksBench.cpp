// A large pack installed from the content server on loopback, through the catalogue, the
// loader registry, the general queue's unpacking and the swap into its content folder; and,
// for scale, a plain loop that downloads the same archive with libcurl into a file and
// extracts it with minizip. ratio_to_plain is the installation's time over the plain loop's.

#include "bench/PlainUnzip.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "tests/support/ContentServerProcess.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Both the server's start argument and the throughput figure use this size, so the two stay in
// step.
constexpr int packMegabytes = 200;
const std::string extraPackId = "org.orvelle.alarm.pack.extra";

// The process object is built on the first call and shared by later ones. BM_InstallLargePack
// first calls this before its loop, so construction stays out of the timed part.
testing_support::ContentServerProcess& server() {
    static testing_support::ContentServerProcess process({"--extra-pack", std::to_string(packMegabytes)});
    return process;
}

// Drives the main loop from the calling thread until condition holds; there is no time limit, so
// the condition has to become true eventually. The 1 ms sleep avoids spinning but makes measured
// times coarser by about that much. The last runPending handles work still queued when the
// condition came true.
void runMainLoopUntil(const std::function<bool()>& condition) {
    while (!condition()) {
        foundation::RunLoop::main().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    foundation::RunLoop::main().runPending();
}

// libcurl expects the number of bytes taken, while fwrite returns items, hence the multiplication.
// A short write aborts the transfer: with size 1 and count 16384, a disk that fills after 4096
// bytes yields 4096, and curl_easy_perform reports an error.
std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// The plain loop: the archive into a file with libcurl, then every member into folder.
bool plainDownloadAndExtract(const std::string& url, const fs::path& archive, const fs::path& folder) {
    std::FILE* file = std::fopen(archive.c_str(), "wb");
    if (!file)
        return false;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    bool downloaded = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    // Closing flushes stdio's buffer, so it has to come before plainUnzip opens the archive by its
    // path.
    std::fclose(file);
    if (!downloaded)
        return false;
    return plainUnzip(archive, folder);
}

void BM_InstallLargePack(benchmark::State& state) {
    foundation::LogCapture quiet([](std::string_view) {});
    if (!server().started()) {
        state.SkipWithError("the content server did not start");
        return;
    }
    net::Reachability::force(true);
    double installSeconds = 0;
    double plainSeconds = 0;
    double changes = 0;
    for (auto _ : state) {
        // Declared first in the iteration, so it is destroyed last, after the catalogue and the
        // pack, also when a break leaves the loop.
        testing_support::TemporaryHome home;
        foundation::UserDefaults::resetStandardForTesting();
        auto sources = packs::CatalogueSources::standard();
        sources.serverUrl = server().url();
        auto catalogue = std::make_unique<packs::NWPurchasesManager>(sources);
        catalogue->setAlertPresenter([](const std::string&, const std::string&, const std::string&) {});
        catalogue->updateProductsInfo();
        // The lookup below needs the refreshed catalogue, so the refresh has to finish first; it
        // stays outside the timed part.
        runMainLoopUntil([&] { return catalogue->runningRefreshes() == 0; });
        auto pack = catalogue->inappItemWithProductId(extraPackId);
        if (!pack) {
            state.SkipWithError("the catalogue has no extra pack");
            break;
        }
        std::size_t changed = 0;
        auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
            packs::InappItem::kInappItemChangedNotification, pack.get(),
            [&](const foundation::Notification&) { ++changed; });

        auto start = Clock::now();
        pack->buy();
        // Waiting for failure as well as success keeps a failed installation from hanging the run;
        // the check after the wait tells the two apart.
        runMainLoopUntil([&] {
            return pack->state() == packs::InappItem::stateInstalled ||
                   pack->storedState() == packs::InappItem::stateFailed;
        });
        double install = std::chrono::duration<double>(Clock::now() - start).count();
        if (pack->state() != packs::InappItem::stateInstalled) {
            state.SkipWithError("the pack did not install");
            break;
        }
        // With UseManualTime this is the only time the library reports for the iteration, so the
        // catalogue refresh and the plain loop don't count.
        state.SetIterationTime(install);
        installSeconds += install;
        changes += static_cast<double>(changed);

        // The plain loop runs in the same iteration as the installation, so completed iterations
        // add to both sums.
        start = Clock::now();
        bool plain = plainDownloadAndExtract(server().url("/archives/extra.zip"), home.path() / "plain.zip",
                                             home.path() / "plain");
        plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!plain) {
            state.SkipWithError("the plain loop failed");
            break;
        }
        observation.remove();
        catalogue.reset();
    }
    net::Reachability::force(std::nullopt);
    // The ratio is taken between sums, not averaged per iteration: 6 s of installing against 4 s
    // of plain work gives 1.5. The guard avoids dividing by zero when no plain loop ran.
    if (plainSeconds > 0)
        state.counters["ratio_to_plain"] = installSeconds / plainSeconds;
    state.counters["change_notifications"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
    // The product is computed in 64 bits; three iterations give 3 × 200 × 1024 × 1024 =
    // 629,145,600 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * packMegabytes * 1024 * 1024);
}
// A fixed count keeps the library from choosing its own number of these long iterations.
BENCHMARK(BM_InstallLargePack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
