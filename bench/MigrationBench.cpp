// orvelle-bench-migration: importing a migration document of 365 eight-hour nights (unpacking
// and moving them into place, without the three-second wait) beside extracting the same
// archive with a plain minizip loop. ratio_to_unzip is the import's time over the loop's.
#include "bench/PlainUnzip.h"
#include "migration/MigrationManager.h"
#include "migration/StatEntry.h"
#include "platform/foundation/Log.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int nights = 365;
// A record a second through eight hours, three 8-byte columns each.
constexpr std::size_t recordsPerNight = 8 * 3600;

// The nights' document, built once by the sender side in a home of its own.
struct Document {
    testing_support::TemporaryDirectory folder;
    fs::path path;
    std::uint64_t unpackedBytes = 0;

    Document() {
        testing_support::TemporaryHome sender;
        fs::path stat = sender.path() / "Documents" / "stat";
        std::vector<double> log(recordsPerNight * 3);
        for (int night = 0; night < nights; ++night) {
            for (std::size_t record = 0; record < recordsPerNight; ++record) {
                double t = static_cast<double>(record) / 60.0 + night;
                log[record * 3] = std::round(40 + 10 * std::sin(t / 7)); // noise level
                log[record * 3 + 1] = record % 97 == 0 ? 1.0 : 0.0;      // motion activity
                log[record * 3 + 2] = std::round(100 * std::fabs(std::sin(t / 13))) / 100;
            }
            fs::path nightFolder = stat / std::to_string(1'700'000'000 + night * 86'400);
            fs::create_directories(nightFolder);
            std::ofstream(nightFolder / "eventlog.dat", std::ios::binary)
                .write(reinterpret_cast<const char*>(log.data()),
                       static_cast<std::streamsize>(log.size() * 8));
            std::ofstream(nightFolder / "stats.dat", std::ios::binary) << std::string(512, '\x01');
            unpackedBytes += log.size() * 8 + 512;
        }
        orvelle::MigrationManager manager;
        auto offer = manager.schemeData();
        auto built = manager.createMigrationArchive(*offer);
        if (built) {
            path = folder.path() / "orvelle.tbkx";
            fs::copy_file(*built, path);
        }
    }
};

Document& document() {
    static Document built;
    return built;
}

void BM_ImportYearOfNights(benchmark::State& state) {
    foundation::LogCapture quiet([](std::string_view) {});
    Document& built = document();
    if (built.path.empty()) {
        state.SkipWithError("the document was not built");
        return;
    }
    double importSeconds = 0;
    double unzipSeconds = 0;
    bool plainFirst = false;
    for (auto _ : state) {
        testing_support::TemporaryHome receiver;
        // The two take turns at going first: the first to write after the document was made
        // meets the disk still busy with it.
        plainFirst = !plainFirst;
        auto plain = [&] {
            auto start = Clock::now();
            bool extracted = plainUnzip(built.path, receiver.path() / "plain");
            unzipSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            return extracted;
        };
        if (plainFirst && !plain()) {
            state.SkipWithError("the plain loop failed");
            break;
        }
        orvelle::MigrationManager manager;
        auto start = Clock::now();
        auto entries = manager.processMigrationArchive(built.path);
        auto outcome =
            entries ? manager.importEntries(*entries) : orvelle::KRMigrationManager::ImportOutcome{};
        double import = std::chrono::duration<double>(Clock::now() - start).count();
        if (outcome.moved.size() != nights) {
            state.SkipWithError("not every night was imported");
            break;
        }
        state.SetIterationTime(import);
        importSeconds += import;
        if (!plainFirst && !plain()) {
            state.SkipWithError("the plain loop failed");
            break;
        }
    }
    if (unzipSeconds > 0)
        state.counters["ratio_to_unzip"] = importSeconds / unzipSeconds;
    state.counters["document_MB"] = static_cast<double>(fs::file_size(built.path)) / (1 << 20);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * built.unpackedBytes));
}
BENCHMARK(BM_ImportYearOfNights)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

BENCHMARK_MAIN();
