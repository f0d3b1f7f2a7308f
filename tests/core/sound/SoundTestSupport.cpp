/*
 * Builds the surroundings in which a sound manager is tested. The constructor fills a temporary
 * bundle with generated tones and a strings table, then opens the bundle and its localization over
 * those files. services() gathers pointers to the world's members, and makeManager() builds the
 * manager from them, so the world has to outlive its manager.
 */
#include "tests/core/sound/SoundTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace sound_testing {

// Creates missing parent folders. The fatal assertion needs a function returning void and leaves
// only this function, so a caller carries on without the file.
void writeTone(const std::filesystem::path& path, double frequency, double seconds, float amplitude) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    // Rounded, not cut off, so a product just under a whole number loses no frame: 0.02 s gives
    // 960.
    auto frames = std::size_t(std::llround(seconds * 48000));
    std::vector<float> samples(frames);
    for (std::size_t frame = 0; frame < frames; ++frame)
        samples[frame] =
            float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(frame) / 48000));
    sf_writef_float(file, samples.data(), sf_count_t(frames));
    sf_close(file);
}

// The volume is built on the member mixer, which is set just before it. Without a bundle of its
// own the world leaves both bundle and localization null.
SoundWorld::SoundWorld(bool withOwnBundle, std::shared_ptr<media::Mixer> givenMixer)
    : bundlePath(folders.path() / "bundle"), musicPath(folders.path() / "Music"), musicLibrary(musicPath),
      mixer(givenMixer ? std::move(givenMixer) : std::make_shared<media::Mixer>(48000, 2)), volume(mixer) {
    std::filesystem::create_directories(musicPath);
    if (!withOwnBundle)
        return;
    // Tones of whole cycles in their length, so that they loop without a step; each sound
    // has its own pitch, so that a test can tell which one plays.
    writeTone(bundlePath / "rng-A New Day.caf", 600, 0.5);
    // 400 Hz for 0.5 s is 200 whole cycles in 24000 frames.
    writeTone(bundlePath / "rng-Bright.caf", 400, 0.5);
    writeTone(bundlePath / "amb-Hum.caf", 200, 0.5);
    writeTone(bundlePath / "level1.caf", 500, 0.3);
    writeTone(bundlePath / "level2.caf", 700, 0.3);
    writeTone(bundlePath / "level3.caf", 900, 0.3);
    writeTone(bundlePath / "screenTap.caf", 1000, 0.02);
    std::filesystem::create_directories(bundlePath / "en.lproj");
    std::ofstream(bundlePath / "en.lproj/Localizable.strings")
        << "\"rng-A New Day.caf\" = \"A New Day\";\n\"rng-Bright.caf\" = \"Bright\";\n"
        << "\"amb-Hum.caf\" = \"Hum\";\n\"SilenceMusicItem\" = \"Silence\";\n";
    ownBundle = std::make_unique<foundation::Bundle>(bundlePath);
    ownLocalization = std::make_unique<orvelle::Localization>(*ownBundle);
}

orvelle::SoundManager::Services SoundWorld::services() {
    orvelle::SoundManager::Services services;
    services.settings = &settings;
    services.bundle = ownBundle.get();
    services.localization = ownLocalization.get();
    services.catalog = &catalog;
    services.musicLibrary = &musicLibrary;
    services.mixer = mixer;
    services.outputVolume = &volume;
    services.session = &session;
    // Copied here, so a test that wants another address sets it before makeManager().
    services.previewsUrl = previewsUrl;
    services.cachesFolder = home.path() / "Library/Caches";
    return services;
}

orvelle::SoundManager& SoundWorld::makeManager() {
    // The old manager goes before the new one is built, so two never share the settings and
    // volume. References from earlier calls become invalid.
    manager.reset();
    manager = std::make_unique<orvelle::SoundManager>(services());
    return *manager;
}

} // namespace sound_testing
