// Listing recorded nights: 1000 night folders of 8 hours with a few clips each, listed by the
// night list with their statistics stored, and again with every "stats.dat" missing (each
// night fitted and written). The yardstick is a plain walk of the same folders (each night
// folder listed) that opens and reads each "stats.dat" once: ratio_to_walk is the listing's
// time over the walk's, both measured in the same iterations; ratio_to_stats_reads compares
// with reading the "stats.dat" files alone, without listing the night folders.

#include "engine/DataFile.h"
#include "engine/EREvents.h"
#include "history/StatisticsManager.h"
#include "platform/foundation/Sandbox.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

constexpr int NightCount = 1000;
constexpr int NightSeconds = 8 * 3600;
constexpr int DistinctLogs = 8;
constexpr int ClipsPerNight = 3;

void putBytes(std::vector<char>& out, const void* value, std::size_t size) {
    // The machines this runs on are little-endian, as the stored formats are.
    const char* bytes = static_cast<const char*>(value);
    out.insert(out.end(), bytes, bytes + size);
}

// A night log of mask 0x0E (noise level, activity, motion level): a still sleeper with a burst
// of movement every 70 to 110 minutes.
std::vector<char> nightLog(double startTime, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<char> bytes;
    bytes.reserve(12 + std::size_t(NightSeconds) * 24);
    std::int32_t mask =
        orvelle::ER_EVENT_NOISE_LEVEL | orvelle::ER_EVENT_ACTIVITY | orvelle::ER_EVENT_MOTION_LEVEL;
    putBytes(bytes, &startTime, 8);
    putBytes(bytes, &mask, 4);
    int nextBurst = int(std::uniform_int_distribution<>(4200, 6600)(random));
    for (int second = 0; second < NightSeconds; ++second) {
        bool moving = second >= nextBurst && second < nextBurst + 180;
        if (second == nextBurst + 180)
            nextBurst += int(std::uniform_int_distribution<>(4200, 6600)(random));
        double noise = 0.05 + 0.01 * (random() % 5);
        double activity = moving ? 1.0 + 0.2 * (random() % 10) : 0.02 * (random() % 3);
        double level = moving ? 2.0 : 0.0;
        putBytes(bytes, &noise, 8);
        putBytes(bytes, &activity, 8);
        putBytes(bytes, &level, 8);
    }
    return bytes;
}

// A program home with NightCount night folders under Documents/stat, removed when it goes.
// The folders' logs are hard links to a few distinct logs: the listing reads only their
// headers, and the fit reads them whole from the page cache either way.
class NightsHome {
public:
    NightsHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orvelle-bench-nights-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_home = pattern;
        foundation::Sandbox::setHome(m_home);
        m_statFolder = m_home / "Documents" / "stat";
        std::filesystem::create_directories(m_statFolder);

        double firstNight = 1704146400.0; // 1 January 2024, 22:00 UTC
        std::vector<std::filesystem::path> logs;
        for (int i = 0; i < DistinctLogs; ++i) {
            logs.push_back(m_home / fmt::format("log-{}.dat", i));
            std::vector<char> bytes = nightLog(firstNight - 978307200.0, std::uint32_t(i + 1));
            std::ofstream(logs.back(), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        }
        for (int night = 0; night < NightCount; ++night) {
            double start = firstNight + 86400.0 * night + 60.0 * (night % 90);
            std::filesystem::path folder = m_statFolder / fmt::format("{:f}", start);
            std::filesystem::create_directory(folder);
            std::filesystem::create_hard_link(logs[std::size_t(night % DistinctLogs)],
                                              folder / "eventlog.dat");
            for (int clip = 0; clip < ClipsPerNight; ++clip) {
                int first = 3000 + clip * 7000 + night % 100;
                std::ofstream(folder / fmt::format("audio-{}-{}.wav", first, first + 12)).write("RIFF", 4);
            }
            m_folders.push_back(folder);
        }
        fitEveryNight();
    }
    ~NightsHome() {
        foundation::Sandbox::setHome({});
        std::error_code error;
        std::filesystem::remove_all(m_home, error);
    }

    const std::filesystem::path& statFolder() const { return m_statFolder; }

    // Fits every night and writes its "stats.dat".
    void fitEveryNight() const {
        for (const auto& folder : m_folders) {
            orvelle::DataFile file(folder, 0);
            file.getStats();
        }
    }
    void removeEveryStats() const {
        for (const auto& folder : m_folders)
            ::unlink((folder / "stats.dat").c_str());
    }

private:
    std::filesystem::path m_home;
    std::filesystem::path m_statFolder;
    std::vector<std::filesystem::path> m_folders;
};

NightsHome& home() {
    static NightsHome nights;
    return nights;
}

// Reads the folder's stats.dat once.
std::int64_t readStatsOnce(const std::string& folder) {
    char bytes[240];
    std::int64_t sum = 0;
    int file = ::open((folder + "/stats.dat").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    if (::read(file, bytes, sizeof bytes) == sizeof bytes)
        sum = bytes[4];
    ::close(file);
    return sum;
}

// The night folders of the "stat" folder, each as it is met: a folder's path to visit.
template <typename Visit>
void forEachNightFolder(const std::filesystem::path& statFolder, Visit visit) {
    DIR* stat = ::opendir(statFolder.c_str());
    if (!stat)
        return;
    std::string prefix = statFolder.string() + "/";
    while (const dirent* entry = ::readdir(stat))
        if (entry->d_type == DT_DIR && entry->d_name[0] != '.')
            visit(prefix + entry->d_name);
    ::closedir(stat);
}

// The yardstick: a plain walk of the night folders (each folder listed, as any walk of a tree
// does), reading each stats.dat once.
std::int64_t plainWalk(const std::filesystem::path& statFolder) {
    std::int64_t sum = 0;
    forEachNightFolder(statFolder, [&](const std::string& folder) {
        if (DIR* night = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(night))
                sum += entry->d_name[0];
            ::closedir(night);
        }
        sum += readStatsOnce(folder);
    });
    return sum;
}

// Less still: only each stats.dat read, the night folders not listed.
std::int64_t statsReads(const std::filesystem::path& statFolder) {
    std::int64_t sum = 0;
    forEachNightFolder(statFolder, [&](const std::string& folder) { sum += readStatsOnce(folder); });
    return sum;
}

std::int32_t countNights(const orvelle::StatisticsManager& manager) {
    std::int32_t nights = 0;
    for (std::int32_t i = 0; i < manager.contentsNumberIfItemsWithNoSoundsNeeded(true); ++i)
        nights += std::int32_t(manager.contentForIndex(i, true)->size());
    return nights;
}

void setPerNightCounters(benchmark::State& state, std::int32_t nights) {
    state.counters["nights"] = nights;
    state.counters["per_night"] = benchmark::Counter(
        double(NightCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainWalk(benchmark::State& state) {
    const NightsHome& nights = home();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainWalk(nights.statFolder()));
    setPerNightCounters(state, NightCount);
}

void BM_StatsReads(benchmark::State& state) {
    const NightsHome& nights = home();
    for (auto _ : state)
        benchmark::DoNotOptimize(statsReads(nights.statFolder()));
    setPerNightCounters(state, NightCount);
}

// The listing with every night's statistics stored. Each iteration also times the plain walk
// and the bare stats reads, so that the ratios compare runs made under the same load.
void BM_ListNights(benchmark::State& state) {
    const NightsHome& nights = home();
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> listing{}, walking{}, reading{};
    std::int32_t listed = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        orvelle::StatisticsManager manager(nights.statFolder());
        auto listedAt = Clock::now();
        benchmark::DoNotOptimize(plainWalk(nights.statFolder()));
        auto walkedAt = Clock::now();
        benchmark::DoNotOptimize(statsReads(nights.statFolder()));
        auto readAt = Clock::now();
        listing += listedAt - start;
        walking += walkedAt - listedAt;
        reading += readAt - walkedAt;
        state.SetIterationTime(std::chrono::duration<double>(listedAt - start).count());
        listed = countNights(manager);
    }
    setPerNightCounters(state, listed);
    state.counters["ratio_to_walk"] = listing.count() / walking.count();
    state.counters["ratio_to_stats_reads"] = listing.count() / reading.count();
}

// The listing with every "stats.dat" missing: each night is fitted and its stats written.
void BM_ListNightsFitted(benchmark::State& state) {
    const NightsHome& nights = home();
    std::int32_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nights.removeEveryStats();
        state.ResumeTiming();
        orvelle::StatisticsManager manager(nights.statFolder());
        listed = countNights(manager);
    }
    setPerNightCounters(state, listed);
    nights.fitEveryNight();
}

} // namespace

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListNights)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListNightsFitted)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
