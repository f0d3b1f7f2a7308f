#pragma once

#include "core/localization/Localization.h"
#include "core/settings/SettingsData.h"
#include "core/sound/SoundManager.h"
#include "core/sound/SoundPackCatalog.h"
#include "platform/foundation/Bundle.h"
#include "platform/media/AudioSession.h"
#include "platform/media/GainOutputVolume.h"
#include "platform/media/Mixer.h"
#include "platform/media/MusicLibrary.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sound_testing {

// A catalogue whose packs and bonus packages a test sets.
class FakeCatalog : public orvelle::SoundPackCatalog {
public:
    std::vector<orvelle::SoundPack> packs;
    std::vector<orvelle::BonusPackage> bonuses;
    std::vector<orvelle::SoundPack> inappItems() const override { return packs; }
    std::vector<orvelle::BonusPackage> bonusItems() const override { return bonuses; }
};

// A steady sine tone, mono, at 48000 Hz, written with libsndfile as a 16-bit CAF file.
void writeTone(const std::filesystem::path& path, double frequency, double seconds, float amplitude = 0.5f);

// Everything a sound manager works with, made for one test: a fresh home, settings of its own,
// a catalogue, a music folder, a mixer without a device (unless one is given), the program's
// own gain as output volume, an audio session. With a bundle folder of its own (steady tones
// named like the real sounds) when `ownBundle`, else the bundle of the build.
class SoundWorld {
public:
    explicit SoundWorld(bool ownBundle = false, std::shared_ptr<media::Mixer> mixer = nullptr);

    orvelle::SoundManager::Services services();
    // Makes the manager (its constructor runs the list updates).
    orvelle::SoundManager& makeManager();
    void dropManager() { manager.reset(); }

    testing_support::TemporaryHome home;
    testing_support::TemporaryDirectory folders;
    std::filesystem::path bundlePath;
    std::filesystem::path musicPath;
    std::unique_ptr<foundation::Bundle> ownBundle;
    std::unique_ptr<orvelle::Localization> ownLocalization;
    orvelle::SettingsData settings;
    FakeCatalog catalog;
    media::MusicLibrary musicLibrary;
    std::shared_ptr<media::Mixer> mixer;
    media::GainOutputVolume volume;
    media::AudioSession session;
    std::string previewsUrl = "http://127.0.0.1:9/inappstore/norvane/previews/";
    std::unique_ptr<orvelle::SoundManager> manager;
};

} // namespace sound_testing
