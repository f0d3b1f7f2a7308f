// BM_SoundListRebuild: the music tab's sound list is rebuilt on every appearance and every
// change of the sound list; this is one rebuild of its sections from a list of 2000 sounds
// (a large music folder beside the built-in sounds) and the reload of its table, headless
// (counter sound_rebuild_ms, the mean of one rebuild and reload in milliseconds).

#include "app/music/MusicTracksViewController.h"
#include "core/settings/SettingsData.h"
#include "core/sound/SoundItemIpod.h"
#include "core/sound/SoundManager.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSounds = 2000;

void BM_SoundListRebuild(benchmark::State& state) {
    setenv("ORVELLE_VOLUME", "gain", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TemporaryHome home;
    orvelle::SettingsData settings;
    orvelle::SoundManager::Services services;
    services.settings = &settings;
    orvelle::SoundManager manager(services);
    auto sounds = manager.allSounds();
    for (int song = static_cast<int>(sounds.size()); song < kSounds; ++song) {
        auto item = orvelle::SoundItemIpod::SoundItemWithIPodId(std::uint64_t(song) + 1,
                                                                "Song " + std::to_string(song));
        item->setSoundType(song % 2 ? orvelle::kSoundTypeLull : orvelle::kSoundTypeAlarm);
        sounds.push_back(item);
    }
    manager.setAllSounds(sounds);

    ui::Window window({1024, 768}, 1);
    orvelle::MusicTracksViewController list;
    list.setSettings(settings);
    list.view().setFrame(window.bounds());
    window.addSubview(list.viewShared());
    ui::TableView& table = *list.tracksTableView();

    double totalMs = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        list.rebuildSounds();
        table.reloadData();
        table.layoutIfNeeded();
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
    benchmark::DoNotOptimize(list.sections().numberOfSections());
    list.view().removeFromSuperview();
    state.counters["sound_rebuild_ms"] = totalMs / double(state.iterations());
}
BENCHMARK(BM_SoundListRebuild)->Unit(benchmark::kMillisecond);

} // namespace
