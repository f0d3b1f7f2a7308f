/*
 * Plays sounds through a SoundManager and measures the mixer's output, so pitch tells which sound
 * rings and RMS tells how loud it is. Each test creates simulated time first, then a SoundWorld
 * that makes the manager. Volume slides advance when the test runs the run loop, while samples
 * advance when the mixer is rendered, so a test moves the two separately. The last test lets an
 * SDL disk device pull the samples instead and reads the recorded file back.
 */
#include "core/sound/SoundManager.h"

#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundItemIpod.h"
#include "core/sound/SoundItemSilence.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MusicLibrary.h"
#include "platform/media/OutputVolume.h"
#include "tests/core/sound/SoundTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace orvelle;
using foundation::RunLoop;

namespace {

// The cast skips items of other kinds, so a silence or song item can't match. The result is the
// manager's own item, not a copy, which lets a test change its volume or compare pointers. Null if
// no built-in sound has the name.
std::shared_ptr<SoundItem> builtIn(SoundManager& manager, std::string_view name) {
    for (auto& item : manager.allSounds()) {
        auto sound = std::dynamic_pointer_cast<SoundItemBuildIn>(item);
        if (sound && sound->isSoundItemWithName(name))
            return sound;
    }
    return nullptr;
}

// Renders seconds of the world's mixer as the device would, letting the service run.
std::vector<float> render(media::Mixer& mixer, double seconds) {
    // A fraction of a frame is cut off. The samples are interleaved, so 2 s at 48000 Hz in stereo
    // is 96000 frames but 192000 floats.
    auto frames = std::size_t(seconds * mixer.sampleRate());
    std::vector<float> out(frames * std::size_t(mixer.channels()));
    // Blocks of 512 frames; the last one is shorter. 0.1 s is 4800 frames: nine full blocks and
    // one of 192.
    for (std::size_t done = 0; done < frames; done += 512) {
        mixer.render(out.data() + done * std::size_t(mixer.channels()),
                     std::min<std::size_t>(512, frames - done));
        mixer.service();
    }
    return out;
}

// Counts samples, not frames, so a stereo second is 96000. The range must lie inside the vector
// and must not be empty, as the sum is divided by the count. A sine of amplitude A gives A /
// sqrt(2), so 0.5 gives about 0.354.
double rms(const std::vector<float>& samples, std::size_t first, std::size_t count) {
    double sum = 0;
    for (std::size_t index = first; index < first + count; ++index)
        sum += double(samples[index]) * samples[index];
    return std::sqrt(sum / double(count));
}

// The pitch of the left channel, from its rising zero crossings.
double pitch(const std::vector<float>& samples, int channels, double seconds) {
    std::size_t crossings = 0;
    // Starts at the second frame, since each sample is compared with the one a frame earlier, and
    // steps by whole frames to stay on the left channel.
    for (std::size_t index = std::size_t(channels); index < samples.size(); index += std::size_t(channels)) {
        // A sample of exactly 0 counts as risen, so a crossing that lands on it is counted once.
        // Silence has no crossings and gives a pitch of 0.
        if (samples[index - std::size_t(channels)] < 0 && samples[index] >= 0)
            ++crossings;
    }
    return double(crossings) / seconds;
}

// Keeps the volumes announced for one output volume, in order. The callback holds this object's
// address, so a recorder must stay where it was made.
struct VolumeRecorder {
    explicit VolumeRecorder(const media::OutputVolume& volume)
        : observation(foundation::NotificationCenter::defaultCenter().addObserver(
              media::OutputVolume::didChangeNotification, &volume,
              [this](const foundation::Notification& notification) {
                  volumes.push_back(notification.userInfo["Volume"].doubleValue());
              })) {}
    // Declared before the observation, so the vector exists before the callback can run and is
    // destroyed after the observation.
    std::vector<double> volumes;
    foundation::Observation observation;
};

} // namespace

TEST(SoundPlaybackTest, ARiseStepsBy1Over300Every100MillisecondsAndStopsAtTheItemsVolume) {
    testing_support::SimulatedTime time;
    sound_testing::SoundWorld world(true);
    auto& manager = world.makeManager();
    auto item = builtIn(manager, "rng-Bright.caf");
    ASSERT_NE(item, nullptr);
    // The item's volume is where the rise ends: 0.5 is 150 steps of 1/300.
    item->setVolume(0.5);
    manager.play(item, 0.0);
    // Delivering that change before the recorder exists keeps it out of the 150 changes counted
    // below.
    RunLoop::current().runPending(); // the change to 0 is posted already
    VolumeRecorder steps(world.volume);
    manager.slideToMaxVolume();
    // Halfway between step 149 at 14.9 s and step 150 at 15.0 s, so rounding in the timer can't
    // decide the result.
    RunLoop::current().runFor(14.95);
    EXPECT_LT(manager.playVolume(), 0.5);
    EXPECT_NEAR(manager.playVolume(), 149.0 / 300, 1e-9);
    RunLoop::current().runFor(0.1);
    // Adding 1/300 up 150 times need not give exactly 0.5 in floating point, so this holds only if
    // the last step lands on the item's volume itself.
    EXPECT_EQ(manager.playVolume(), 0.5); // exactly, after 150 steps (15 s)
    // Time for 50 more steps, which would show in the count if the slide went on.
    RunLoop::current().runFor(5);
    EXPECT_EQ(steps.volumes.size(), 150u);
    EXPECT_EQ(steps.volumes.back(), 0.5);
    EXPECT_NEAR(steps.volumes.front(), 1.0 / 300, 1e-12);
}

TEST(SoundPlaybackTest, AFallCancelsTheRiseAndGoesDownFromWhereItWas) {
    testing_support::SimulatedTime time;
    sound_testing::SoundWorld world(true);
    auto& manager = world.makeManager();
    auto item = builtIn(manager, "rng-Bright.caf");
    manager.play(item, 0.0);
    manager.slideToMaxVolume();
    // Thirty steps of 1/300, with half an interval to spare.
    RunLoop::current().runFor(3.05);
    EXPECT_NEAR(manager.playVolume(), 30.0 / 300, 1e-9);
    // Made after the rise, so that it holds the changes of the fall alone.
    VolumeRecorder fall(world.volume);
    manager.slideToMinVolume();
    // Time for 100 steps where the fall needs 30. A rise still running beside it, or steps past 0,
    // would change the count.
    RunLoop::current().runFor(10);
    ASSERT_EQ(fall.volumes.size(), 30u);
    // The first change recorded is already one step down: 29/300, then 28/300, and 0 at index 29.
    for (std::size_t step = 0; step < fall.volumes.size(); ++step)
        EXPECT_NEAR(fall.volumes[step], (29.0 - double(step)) / 300, 1e-9) << step;
    EXPECT_EQ(manager.playVolume(), 0.0);
}

TEST(SoundPlaybackTest, PlayLoopsTheItemAtThePlayVolumeAndStopWaitsAFifthOfASecond) {
    testing_support::SimulatedTime time;
    sound_testing::SoundWorld world(true);
    auto& manager = world.makeManager();
    auto item = builtIn(manager, "rng-Bright.caf");
    manager.play(item, 0.5);
    EXPECT_TRUE(manager.isPlaying());
    EXPECT_EQ(manager.curPlayItem(), item);
    EXPECT_DOUBLE_EQ(manager.playVolume(), 0.5);
    auto out = render(*world.mixer, 2.0); // four rounds of the half-second tone
    // Without looping only the first half second would sound, and its 200 crossings over 2 s would
    // read as 100 Hz.
    EXPECT_NEAR(pitch(out, 2, 2.0), 400, 2);
    // Skips the first half second and measures one second. Tone amplitude 0.5 times volume 0.5,
    // over sqrt(2), is about 0.177.
    EXPECT_NEAR(rms(out, 48000, 96000), 0.5 * 0.5 / std::sqrt(2.0), 0.01);

    int stops = 0;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        "SoundManager_Stop", &manager, [&](const foundation::Notification&) { ++stops; });
    double before = time.clock().monotonic();
    manager.stop();
    // The wait is spent on the simulated clock, so it can be measured exactly.
    EXPECT_NEAR(time.clock().monotonic() - before, 0.2, 1e-9);
    EXPECT_FALSE(manager.isPlaying());
    EXPECT_EQ(stops, 1);
    out = render(*world.mixer, 0.1);
    // The first 1024 frames, about 21 ms, are left out; after them the output must be exactly
    // zero.
    EXPECT_EQ(rms(out, 2048, out.size() - 2048), 0.0);
    manager.stop(); // nothing plays: no wait, still the notification
    // Still measured from before the first stop, so an unchanged 0.2 shows that the second took no
    // time.
    EXPECT_NEAR(time.clock().monotonic() - before, 0.2, 1e-9);
    EXPECT_EQ(stops, 2);
}

TEST(SoundPlaybackTest, SilenceIsCurrentButPlaysNothingAndItsVolumeIsZero) {
    testing_support::SimulatedTime time;
    sound_testing::SoundWorld world(true);
    auto& manager = world.makeManager();
    // A value that differs from both volumes given to the manager below, so a change by either
    // call would show.
    world.volume.setVolume(0.6);
    auto silence = manager.allSounds().front();
    ASSERT_TRUE(silence->isSilence());
    manager.play(silence, 0.3);
    EXPECT_TRUE(manager.isPlaying());
    EXPECT_EQ(manager.playVolume(), 0.0);
    manager.setPlayVolume(0.9);
    EXPECT_EQ(world.volume.volume(), 0.6);
    EXPECT_EQ(world.mixer->voiceCount(), 0u);
}

TEST(SoundPlaybackTest, LevelSoundsAreClampedToTheThreeLevels) {
    testing_support::SimulatedTime time;
    sound_testing::SoundWorld world(true);
    auto& manager = world.makeManager();
    struct Case {
        int level;
        double frequency; // level1: 500 Hz, level2: 700 Hz, level3: 900 Hz
    };
    // Levels 0 to 2 select level1 to level3; -3 is raised to 0 and 7 lowered to 2.
    for (Case test : {Case{-3, 500}, Case{0, 500}, Case{1, 700}, Case{2, 900}, Case{7, 900}}) {
        // Set anew for each level, so the check after the call shows that playing the sound itself
        // switches the category.
        world.session.setCategory(media::AudioSession::playAndRecord);
        manager.playSoundLevel(test.level);
        EXPECT_EQ(world.session.category(), media::AudioSession::mediaPlayback);
        // Renders 0.2 s of a 0.3 s tone, so it is still sounding when the next level starts. One
        // crossing more or less shifts the pitch by 5 Hz here, hence the tolerance of 10.
        auto out = render(*world.mixer, 0.2);
        EXPECT_NEAR(pitch(out, 2, 0.2), test.frequency, 10) << test.level;
        EXPECT_EQ(world.mixer->voiceCount(), 1u) << "the previous level sound was stopped";
    }
    // More than the 0.1 s left of the last tone, so it ends by itself; the run loop then does what
    // that end has posted.
    render(*world.mixer, 0.5);
    RunLoop::current().runPending();
    EXPECT_EQ(world.mixer->voiceCount(), 0u);
}

TEST(SoundPlaybackTest, TheTapAndInterruptionsAndTheSessionCategory) {
    testing_support::SimulatedTime time;
    sound_testing::SoundWorld world(true);
    auto& manager = world.makeManager();
    manager.playScreenTap();
    auto tap = render(*world.mixer, 0.05);
    // 1920 samples are 960 stereo frames, the whole 20 ms of the tap.
    EXPECT_GT(rms(tap, 0, 1920), 0.1);
    // Starts at frame 1000, just past the tap's 960 frames.
    EXPECT_EQ(rms(tap, 2 * 1000, tap.size() - 2 * 1000), 0.0); // 20 ms, then quiet

    manager.play(builtIn(manager, "rng-Bright.caf"), 1.0);
    world.session.postInterruption(true);
    // The interruption takes effect through the run loop, so it has to run before the output is
    // measured, and again after the interruption ends.
    RunLoop::current().runPending();
    auto interrupted = render(*world.mixer, 0.1);
    EXPECT_EQ(rms(interrupted, 2048, interrupted.size() - 2048), 0.0);
    world.session.postInterruption(false);
    RunLoop::current().runPending();
    auto resumed = render(*world.mixer, 0.1);
    // At volume 1 the tone's RMS is about 0.354. The whole block is measured, so the sound must be
    // back almost at once.
    EXPECT_GT(rms(resumed, 0, resumed.size()), 0.3);

    manager.setRecordCategory();
    EXPECT_EQ(world.session.category(), media::AudioSession::playAndRecord);
    EXPECT_TRUE(world.session.isActive());
    manager.deactivateAudioSession();
    EXPECT_FALSE(world.session.isActive());
    // Takes no category: the manager has to remember the one set last and activate the session
    // again.
    manager.setLastCategory();
    EXPECT_EQ(world.session.category(), media::AudioSession::playAndRecord);
    EXPECT_TRUE(world.session.isActive());
}

TEST(SoundPlaybackTest, TheAlarmRingsWithTheBuiltInSoundWhenTheChosenOneCannotPlay) {
    testing_support::SimulatedTime time;
    struct Case {
        const char* what;
        // Prepares the world for the case, adding an item to the manager's list if needed, and
        // returns the id to select.
        std::function<std::string(sound_testing::SoundWorld&, SoundManager&)> choose; // gives SelectedAlarmId
    };
    const Case cases[] = {
        {"no such item", [](auto&, auto&) { return std::string("gone-id"); }},
        {"a song removed from the music folder",
         [](sound_testing::SoundWorld& world, SoundManager& manager) {
             // The id comes from a path that is never created in the world's music folder, so the
             // item is listed but has no song behind it.
             auto song =
                 SoundItemIpod::SoundItemWithIPodId(media::MusicLibrary::persistentIdForPath("x.caf"), "X");
             song->setSoundType(kSoundTypeAlarm);
             // A copy of the list, so the added item counts only once the list is set again.
             auto sounds = manager.allSounds();
             sounds.push_back(song);
             manager.setAllSounds(sounds);
             (void)world;
             return song->soundId();
         }},
        {"a built-in sound whose file is missing",
         [](auto&, SoundManager& manager) {
             // The world's bundle has no tone of this name.
             auto missing = SoundItemBuildIn::SoundItemWithName("rng-Gone.caf");
             missing->setSoundType(kSoundTypeAlarm);
             auto sounds = manager.allSounds();
             sounds.push_back(missing);
             manager.setAllSounds(sounds);
             return missing->soundId();
         }},
        {"silence", [](auto&, SoundManager& manager) { return manager.allSounds().front()->soundId(); }},
    };
    for (const Case& test : cases) {
        // A new world for each case, so an item added by one is not in the list of the next.
        sound_testing::SoundWorld world(true);
        auto& manager = world.makeManager();
        std::string chosen = test.choose(world, manager);
        world.settings.setObject("SelectedAlarmId", chosen);
        // Muted beforehand, so the check below shows that the alarm unmutes the output.
        world.volume.setMuted(true);
        std::vector<std::string> logged;
        foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
        ASSERT_TRUE(manager.playAlarmSound()) << test.what;
        auto playing = std::dynamic_pointer_cast<SoundItemBuildIn>(manager.curPlayItem());
        ASSERT_NE(playing, nullptr) << test.what;
        EXPECT_EQ(playing->name(), "rng-A New Day.caf") << test.what;
        // The fallback serves this ring only; the user's choice stays stored.
        EXPECT_EQ(world.settings.stringForKey("SelectedAlarmId"), chosen) << test.what;
        EXPECT_FALSE(world.volume.isMuted()) << test.what;
        // One single line must name both the id that failed and the sound used instead.
        bool said = std::any_of(logged.begin(), logged.end(), [&](auto& line) {
            return line.find(chosen) != std::string::npos &&
                   line.find("rng-A New Day.caf") != std::string::npos;
        });
        EXPECT_TRUE(said) << test.what;
        // It rises from silence like the chosen sound would.
        EXPECT_EQ(manager.playVolume(), 0.0);
        RunLoop::current().runFor(3.05);
        // Thirty steps of 1/300 in 3 s.
        EXPECT_NEAR(manager.playVolume(), 0.1, 1e-9) << test.what;
        auto out = render(*world.mixer, 0.5);
        // Each tone in the bundle has its own pitch; 600 Hz belongs to the fallback sound, so the
        // samples confirm what the current item claims.
        EXPECT_NEAR(pitch(out, 2, 0.5), 600, 4) << test.what;
    }

    // A sound that can play is the one that rings.
    sound_testing::SoundWorld world(true);
    auto& manager = world.makeManager();
    world.settings.setObject("SelectedAlarmId", builtIn(manager, "rng-Bright.caf")->soundId());
    ASSERT_TRUE(manager.playAlarmSound());
    EXPECT_EQ(manager.curPlayItem(), builtIn(manager, "rng-Bright.caf"));
    // Ten steps of the rise. At volume 0 the samples would have no crossings and no pitch to
    // measure.
    RunLoop::current().runFor(1.05);
    auto out = render(*world.mixer, 0.5);
    EXPECT_NEAR(pitch(out, 2, 0.5), 400, 4);
}

TEST(SoundPlaybackTest, TheDeviceHearsTheAlarmRiseOverTheSimulatedNight) {
    testing_support::SimulatedTime time;
    testing_support::TemporaryDirectory output;
    testing_support::ScopedEnvironment environment;
    // SDL's disk driver writes the samples to a file. It reads these variables when the device
    // opens, so they are set first. The delay of 2 ms per buffer, where 1024 frames last about 21
    // ms, makes it run faster than real time.
    environment.set("SDL_AUDIODRIVER", "disk")
        .set("SDL_DISKAUDIOFILE", (output.path() / "played.raw").string())
        .set("SDL_DISKAUDIODELAY", "2");
    auto device = media::AudioOutput::open({.sampleRate = 48000, .channels = 2, .bufferFrames = 1024});
    ASSERT_TRUE(device) << device.error().message();
    auto mixer = (*device)->mixer();
    // The world shares the device's mixer, so what the manager plays ends up in the file.
    sound_testing::SoundWorld world(true, mixer);
    auto& manager = world.makeManager();
    world.settings.setObject("SelectedAlarmId", builtIn(manager, "rng-Bright.caf")->soundId());
    ASSERT_TRUE(manager.playAlarmSound());

    // Every 3 s of the night the volume has risen by 0.1; the device then plays a while at it.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> segments;
    // The first eight steps reach 0.1 to 0.8; the ninth shows that the volume then stays at the
    // item's 0.8.
    for (int step = 1; step <= 9; ++step) {
        RunLoop::current().runFor(3.0);
        // The device renders on its own while simulated time stands still, so the volume holds
        // during the wait. The 4096 frames, four buffers, keep sound rendered before the last
        // change out of the segment.
        std::uint64_t from = mixer->framesRendered() + 4096;
        ASSERT_TRUE(mixer->waitForFramesRendered(from + 4800 + 2048, 60));
        segments.emplace_back(from, from + 4800);
    }
    // Closes the device before the file is read, so that it is no longer being written.
    device->reset();
    std::ifstream file(output.path() / "played.raw", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> played(bytes.size() / sizeof(float));
    std::memcpy(played.data(), bytes.data(), played.size() * sizeof(float));

    const double full = 0.5 / std::sqrt(2.0); // the tone at volume 1
    for (std::size_t index = 0; index < segments.size(); ++index) {
        auto [from, to] = segments[index];
        // Segments are in frames and the file in stereo samples, hence the factor 2. Frame numbers
        // of the mixer serve directly as positions in the file.
        ASSERT_LE(to * 2, played.size());
        double heard = rms(played, std::size_t(from) * 2, std::size_t(to - from) * 2);
        double expected = std::min(0.1 * double(index + 1), 0.8) * full; // the item's volume: 0.8
        // The tolerance is about 0.009, a quarter of the 0.035 between two neighbouring steps, so
        // a segment can't pass at the wrong step's volume.
        EXPECT_NEAR(heard, expected, 0.02 * full + 0.002) << "after " << 3 * (index + 1) << " s";
    }
}
